#pragma once
// The native views' side of the script driver: "alert yes|cancel" answers the dialog on
// screen, and "ad close|ok|cancel|banner" plays the player's part on the simulated ad network.
namespace native_script {

void registerCommands();

} // namespace native_script
