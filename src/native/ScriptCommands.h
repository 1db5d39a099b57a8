#pragma once
// The native views' side of the script driver: "alert yes|cancel" answers the dialog on
// screen, "ad close|ok|cancel|banner" plays the player's part on the simulated ad network, and
// "expect-photos N" (the photos this run saved) and "expect-photo SHOT.png X Y same|differs ..."
// check the photo album, and "photo-shot FILE.png" writes its newest photo as a PNG to look at.
// "expect-on-canvas TAG..." and "expect-apart TAG TAG" hold layouts to the canvas by node boxes.
#include <string>
#include <vector>

namespace native_script {

void registerCommands();

// The two layout checks on the running scene: an error message, empty when they hold.
// On canvas: every node with each tag is shown (with its ancestors) and its whole box lies on
// the canvas. Apart: the boxes of the visible nodes of the two tags do not overlap.
std::string expectOnCanvas(const std::vector<std::string>& tags);
std::string expectApart(const std::vector<std::string>& tags);
// The album's photos at the start of the run: "expect-photos" counts the ones saved after it.
void noteAlbumAtStart();

} // namespace native_script
