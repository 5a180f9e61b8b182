#include <emscripten.h>

#include "web/Web.h"

namespace {

EM_JS(int, offerToPage, (const char* path),
      { return Module.dunvelOffer ? Module.dunvelOffer(UTF8ToString(path)) : 0; });

EM_JS(void, journalToPage, (const char* text), {
  if (Module.dunvelJournal) Module.dunvelJournal(UTF8ToString(text));
});

EM_JS(int, journalSize, (),
      { return Module.dunvelJournalText ? lengthBytesUTF8(Module.dunvelJournalText()) : 0; });

EM_JS(void, journalCopy, (char* out, int size),
      { stringToUTF8(Module.dunvelJournalText ? Module.dunvelJournalText() : "", out, size); });

EM_JS(int, shareToPage, (const char* url),
      { return Module.dunvelShareLink ? Module.dunvelShareLink(UTF8ToString(url)) : 0; });

}  // namespace

namespace engine::web {

void journal(const std::string& text) {
  journalToPage(text.c_str());
}

std::string takeJournal() {
  const int size = journalSize();
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  journalCopy(text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

int shareLink(const std::string& url) {
  return shareToPage(url.c_str());
}

void persistData() {
  // The page pushes every file of the mounted data folder to IndexedDB; a
  // sync still running folds the next request into one more pass.
  EM_ASM({
    if (Module.dunvelPersist) Module.dunvelPersist();
  });
}

bool offerDownload(const std::string& path) {
  return offerToPage(path.c_str()) != 0;
}

}  // namespace engine::web
