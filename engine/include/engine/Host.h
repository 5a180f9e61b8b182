#pragma once
// Host shell services: opening addresses, saving the screen, message boxes.

#include <string>
#include <string_view>

namespace engine {

class HostShell {
 public:
  static HostShell& getInstance();

  // Whether the host offers the call (the headless backend records instead
  // of opening).
  bool canOpenURL() const;
  // Opens an address in the user's browser through SDL_OpenURL (never a
  // shell). Returns false when the host could not hand it over.
  bool openURL(std::string_view url);
  const std::string& lastOpenedURL() const { return lastURL_; }

  // Hands a web address to the user: the system's share sheet where the
  // host has one (a browser's navigator.share), else the clipboard. A run
  // without a display keeps it in lastSharedLink() only, as if copied.
  enum class Shared { Sheet, Clipboard, Failed };
  Shared shareLink(std::string_view url);
  const std::string& lastSharedLink() const { return lastShared_; }

  bool canSaveScreen() const { return true; }
  // Writes a PNG of the last drawn frame into the user's pictures folder
  // (picturesFolder()); a run without a display writes into the data folder
  // instead, and fails when none was set. Returns true when the file was
  // written.
  bool saveScreen(std::string_view what);
  const std::string& lastSavedPath() const { return lastSaved_; }
  // Where the game keeps its settings; headless pictures go there.
  void setDataDir(std::string dir) { dataDir_ = std::move(dir); }
  // Saved pictures are called "<name>-<date>-<time>.png".
  void setPictureName(std::string name) { pictureName_ = std::move(name); }
  // XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures.
  static std::string picturesFolder();

  // Whether the game may end itself. A page cannot close its own tab: ended
  // there, the game would leave a dead page behind.
  bool canQuit() const;
  // Gives the screen back where the game took all of it (a page in
  // fullscreen; the next touch does not ask for it again).
  void leaveFullscreen();

  // A platform message box (a window dialog; headless: logged and recorded).
  void messageBox(std::string_view message, std::string_view title);
  const std::string& lastMessage() const { return lastMessage_; }
  const std::string& lastMessageTitle() const { return lastTitle_; }

  void setHeadless(bool h) { headless_ = h; }

  // Why the game cannot start or go on, told before it exits: on stderr and,
  // where a desktop shows windows (a game started from a menu has no
  // terminal), in a dialog. Only for the moments no frame loop runs.
  static void tellFailure(std::string_view title, std::string_view text, bool headless);

 private:
  bool headless_ = false;
  std::string dataDir_;
  std::string pictureName_ = "screen";
  std::string lastURL_;
  std::string lastShared_;
  std::string lastSaved_;
  std::string lastMessage_;
  std::string lastTitle_;
};

}  // namespace engine
