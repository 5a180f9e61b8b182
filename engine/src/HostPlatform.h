#pragma once
// Internal: where the host shell differs between the desktop
// (native/HostPlatform.cpp) and a page (web/HostPlatform.cpp). The members
// HostShell::canQuit and HostShell::leaveFullscreen are defined there too.

#include <string>

#include "engine/Host.h"

namespace engine::host {

// Hands a checked web address over to be shared. `unattended` (headless, no
// display): nothing leaves the process where that is up to the game.
HostShell::Shared share(const std::string& url, bool unattended);
// A screenshot just written to `path`: a page hands it to the browser, as
// nobody reaches the page's own files (false when refused); the desktop
// leaves it where it is.
bool handOverPicture(const std::string& path, bool unattended);
// A failure that stops the start-up, shown in a dialog where a desktop is
// there to show it (it is on stderr already).
void showFailure(const std::string& caption, const std::string& text, bool headless);

}  // namespace engine::host
