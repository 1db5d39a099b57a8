#pragma once
// The native views' side of the script driver: "alert yes|cancel" answers the dialog on
// screen, "ad close|ok|cancel|banner" plays the player's part on the simulated ad network, and
// "expect-photos N" (the photos this run saved) and "expect-photo SHOT.png X Y same|differs ..."
// check the photo album, and "photo-shot FILE.png" writes its newest photo as a PNG to look at.
namespace native_script {

void registerCommands();
// The album's photos at the start of the run: "expect-photos" counts the ones saved after it.
void noteAlbumAtStart();

} // namespace native_script
