#pragma once
// The browser's side of the engine's platform services. Only the web build
// compiles these; the native backends keep their own.

#include <functional>
#include <string>

namespace engine::web {

// Runs `frame` from the browser's animation callbacks, in fixed 1/60 s steps
// however fast the display refreshes, until it returns false. Does not
// return: the page's event loop owns the thread from here on.
[[noreturn]] void runMainLoop(std::function<bool()> frame);

// Writes the data folder back to the browser's storage, soon and once for a
// burst of saves.
void persistData();

// The few settings committed this run, as one text, kept by the page in
// synchronous storage at once: a tab closed before the write-back above
// ends keeps them, and the next load folds them into the file.
void journal(const std::string& text);
// What an earlier page left in that journal (empty when nothing).
std::string takeJournal();

// Hands a file of the page's file system to the user: the system's share
// sheet where it takes files, a download otherwise. False when the browser
// refused it. The file is removed: the page keeps no copy.
bool offerDownload(const std::string& path);

// Leaves the page's fullscreen, and keeps the next touch from asking for it
// again: the player gave the screen back.
void leaveFullscreen();

// Hands a link to the user: 1 to the share sheet (navigator.share), 2 to the
// clipboard, 0 when the browser took it nowhere.
int shareLink(const std::string& url);

}  // namespace engine::web
