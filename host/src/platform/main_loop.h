#pragma once

// The display and the main loop of the windowing toolkit. One implementation per platform
// (src/platform/<os>/main_loop_*.cpp).

#include <string>

namespace zentrova::platform {

/// Opens the display and names the program for the desktop (`program`: the identifier the desktop
/// entry and the window manager know; `application`: the name shown to the user). False when no
/// display can be opened.
bool open_display(const std::string& program, const std::string& application);

/// Runs the main loop until quit_main_loop(), or until the system asks the program to end
/// (SIGTERM, SIGINT): the loop then ends the same way, so the program leaves through its normal
/// exit and what its stores still hold is written.
void run_main_loop();
void quit_main_loop();

}  // namespace zentrova::platform
