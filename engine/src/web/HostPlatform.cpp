#include "HostPlatform.h"

#include "web/Web.h"

namespace engine {

// A page has nothing to quit to.
bool HostShell::canQuit() const {
  return false;
}

void HostShell::leaveFullscreen() {
  web::leaveFullscreen();
}

HostShell::Shared host::share(const std::string& url, bool) {
  switch (web::shareLink(url)) {
    case 1:
      return HostShell::Shared::Sheet;
    case 2:
      return HostShell::Shared::Clipboard;
    default:
      return HostShell::Shared::Failed;
  }
}

bool host::handOverPicture(const std::string& path, bool unattended) {
  return unattended || web::offerDownload(path);
}

// The page shows what stops the game itself.
void host::showFailure(const std::string&, const std::string&, bool) {}

}  // namespace engine
