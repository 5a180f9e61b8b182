/*
 * Carries out on the desktop what the game asks of its host: links go to the clipboard and
 * failures to a message box, while the other requests get fixed answers.
 */
#include "HostPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/Log.h"

namespace engine {

bool HostShell::canQuit() const {
  return true;
}

void HostShell::leaveFullscreen() {}

HostShell::Shared host::share(const std::string& url, bool unattended) {
  if (unattended) {
    // An unattended run leaves the clipboard alone and only logs the link.
    logf("shareLink (headless): %s", url.c_str());
    return HostShell::Shared::Clipboard;
  }
  if (SDL_SetClipboardText(url.c_str()) != 0) {
    logf("shareLink: the clipboard took nothing: %s", SDL_GetError());
    return HostShell::Shared::Failed;
  }
  return HostShell::Shared::Clipboard;
}

bool host::handOverPicture(const std::string&, bool) {
  return true;
}

void host::showFailure(const std::string& caption, const std::string& text, bool headless) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool offscreen =
      driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen");
  const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (headless || offscreen || !desktop) return;
  // Blocks until someone closes the box, so a run without a viewer would hang here but for the
  // checks above.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace engine
