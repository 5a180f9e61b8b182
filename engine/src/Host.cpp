/*
 * Carries out what the game asks of the system around it: opening and sharing links, saving
 * screenshots, and showing messages. Links pass isWebAddress() before anything else happens to
 * them. With headless_ set or no real video driver, links and messages are logged or handed on as
 * unattended, and pictures go to dataDir_ instead of the user's folder. The last link, picture and
 * message are remembered in members, while the steps that differ by platform go through the host::
 * functions.
 */
#include "engine/Host.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "HostPlatform.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty HOME counts as unset. The passwd record belongs to the C library and may be overwritten
// by a later call, so its path is copied into the returned string at once.
std::string homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path().string();
}

// Only web addresses leave the game; file:, javascript: and the like would let
// a crafted text reach local files or handlers.
bool isWebAddress(std::string_view url) {
  auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (scheme != "http" && scheme != "https") return false;
  if (url.size() == colon + 3) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// XDG_PICTURES_DIR from user-dirs.dirs: a quoted path, absolute or starting
// with $HOME.
std::string userPicturesDir() {
  // The first usable entry wins. Lines that are commented out, relative or equal to home are
  // passed over, and when none is left, or the file cannot be opened, the answer is Pictures under
  // home.
  const std::string home = homeDir();
  std::string configHome;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c) {
    configHome = c;
  } else {
    configHome = home + "/.config";
  }
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    if (value.rfind("$HOME", 0) == 0) {
      // "$HOME/Shots" keeps "/Shots" after the five characters of "$HOME". A value of "$HOME/" has
      // lost its slash above, becomes home itself and is skipped below.
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    // A pictures dir equal to home means "not set" for xdg-user-dirs.
    if (fs::path(value).lexically_normal() == fs::path(home).lexically_normal()) continue;
    return value;
  }
  return home + "/Pictures";
}

#if defined(__linux__)
// Whether `program` would be found the way execlp looks for it.
bool onSearchPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/bin:/usr/bin";
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // An empty entry stands for the current directory: "/a::/b" tries /a, then ".", then /b.
    const std::string file = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
    std::error_code ec;
    // Directories usually carry the execute bit too, so access() alone would accept a folder of
    // that name.
    if (::access(file.c_str(), X_OK) == 0 && !fs::is_directory(file, ec)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}
#endif

// Without a real video driver (the headless backend, tests) nothing may leave
// the process, whether or not the application called setHeadless.
bool noDisplay() {
  // SDL returns null while its video subsystem is not initialised, which counts as no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen";
}

}  // namespace

HostShell& HostShell::getInstance() {
  static HostShell instance;
  return instance;
}

bool HostShell::canOpenURL() const {
  return true;
}

HostShell::Shared HostShell::shareLink(std::string_view url) {
  if (!isWebAddress(url)) {
    logf("shareLink: refused a text that is not a web address");
    return Shared::Failed;
  }
  // Remembered before sharing, so it holds the address even when the platform reports a failure.
  lastShared_ = std::string(url);
  return host::share(lastShared_, headless_ || noDisplay());
}

bool HostShell::openURL(std::string_view url) {
  if (!isWebAddress(url)) {
    // Control characters are masked so that a refused text cannot break up the log line; the bytes
    // of UTF-8 letters stay.
    std::string shown(url);
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    logf("openURL: refused \"%s\" (only http and https addresses are opened)", shown.c_str());
    return false;
  }
  std::string address(url);
  if (headless_ || noDisplay()) {
    logf("openURL (headless): %s", address.c_str());
    lastURL_ = std::move(address);
    return true;
  }
#if defined(__linux__)
  // SDL starts xdg-open from a forked child and reports success whether or
  // not it could be started, so without it a link would do nothing, silently.
  if (!onSearchPath("xdg-open")) {
    logf("openURL: cannot open %s: no xdg-open on PATH to hand it to (package xdg-utils)",
         address.c_str());
    return false;
  }
#endif
  // SDL hands the address to the desktop's opener directly, not via a shell.
  if (SDL_OpenURL(address.c_str()) != 0) {
    logf("openURL: cannot open %s: %s", address.c_str(), SDL_GetError());
    return false;
  }
  // Set on success or in a headless run; a failed attempt leaves the previous address.
  lastURL_ = std::move(address);
  return true;
}

std::string HostShell::picturesFolder() {
  return userPicturesDir();
}

bool HostShell::saveScreen(std::string_view what) {
  // A run nobody watches (tests, scripts, autoplay) must not fill the
  // user's own pictures.
  const bool unattended = headless_ || noDisplay();
  if (unattended && dataDir_.empty()) {
    logf("saveScreen(%.*s): no data folder to save into without a display",
         static_cast<int>(what.size()), what.data());
    return false;
  }
  const std::string dir = unattended ? dataDir_ : userPicturesDir();
  std::error_code ec;
  // The error is not looked at: what counts is whether the folder is there afterwards, which the
  // next test settles.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    logf("saveScreen: cannot create %s", dir.c_str());
    return false;
  }

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = dir + "/" + pictureName_ + "-" + stamp;
  std::string path = base + ".png";
  // The stamp is exact to the second, so a second picture within it gets "-2", the next "-3", and
  // no earlier file is overwritten.
  for (int n = 2; fs::exists(path, ec); ++n) path = base + "-" + std::to_string(n) + ".png";

  // The file itself is checked as well, so a reported success that left no file or an empty one
  // still counts as a failure.
  if (!Director::getInstance().saveScreenshot(path) || !fs::is_regular_file(path, ec) ||
      fs::file_size(path, ec) == 0) {
    logf("saveScreen(%.*s): could not write %s", static_cast<int>(what.size()), what.data(),
         path.c_str());
    return false;
  }
  // When the hand-over is refused, the file stays on disk but lastSaved_ keeps the earlier path.
  if (!host::handOverPicture(path, unattended)) return false;
  logf("saveScreen(%.*s): %s", static_cast<int>(what.size()), what.data(), path.c_str());
  lastSaved_ = std::move(path);
  return true;
}

void HostShell::tellFailure(std::string_view title, std::string_view text, bool headless) {
  std::string line(text);
  // Goes to stderr first, so the text is out whatever becomes of the dialog. A string_view need
  // not end in NUL, hence the length for the title and the copy of the text.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(title.size()), title.data(), line.c_str());
  host::showFailure(std::string(title), line, headless);
}

void HostShell::messageBox(std::string_view message, std::string_view title) {
  // Kept before the display check, so the message can be read back even when no box appears.
  lastMessage_ = std::string(message);
  lastTitle_ = std::string(title);
  if (headless_ || noDisplay()) {
    logf("message box: %s: %s", lastTitle_.c_str(), lastMessage_.c_str());
    return;
  }
  // The box belongs to the window with keyboard focus, or to none if that is null, and the call
  // returns once the user has closed it.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, lastTitle_.c_str(), lastMessage_.c_str(),
                               SDL_GetKeyboardFocus()) != 0) {
    logf("message box: %s: %s (not shown: %s)", lastTitle_.c_str(), lastMessage_.c_str(),
         SDL_GetError());
  }
}

}  // namespace engine
