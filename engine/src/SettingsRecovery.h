#pragma once
// How the settings store judges a file before using it, reads it without
// writing beside it, and sets a damaged one aside with what can be saved.

#include <map>
#include <string>
#include <system_error>

#include "SqliteHandles.h"

namespace engine::settings {

using Rows = std::map<std::string, std::string, std::less<>>;

// Where a reader opens the file so that it writes nothing beside it: a WAL
// database opened read-only the plain way creates its -shm and -wal files,
// and cannot be opened at all where they are missing and cannot be made.
// With no log beside the file, the file is the whole store and is read as
// immutable; with a log, through it; a log that cannot be read in place (a
// folder without write access, no -shm) is read from a private copy.
class ReadView {
 public:
  explicit ReadView(const std::string& path);
  ~ReadView();
  ReadView(const ReadView&) = delete;
  ReadView& operator=(const ReadView&) = delete;

  int open(sqlite::Connection& c) const;

 private:
  bool readsInPlace();
  void copyAside();

  std::string path_;
  std::string target_ = path_;
  int flags_ = SQLITE_OPEN_READONLY;
  std::string copyDir_;
};

// Locked: readable, but another program holds the write lock.
enum class Verdict { Healthy, Locked, Damaged, Busy, Unreadable };

struct Finding {
  Verdict verdict = Verdict::Healthy;
  std::string why;
};

// Says whether an existing file can serve as our store (an empty database
// without tables can): read through `view`, or opened for writing when there
// is none.
Finding inspect(const std::string& path, const ReadView* view);

// The rows of a damaged file that can still be read.
Rows salvage(const std::string& path);

// A name next to `path` that no file uses yet, so an earlier broken file is
// never overwritten.
std::string freeAsideName(const std::string& path);

// Whether a healthy database file holds the settings table; true when that
// cannot be told, so a real problem is still reported.
bool hasSettingsTable(const ReadView& view);

// Moves the store and the files SQLite keeps beside it.
std::error_code moveAside(const std::string& path, const std::string& aside);

}  // namespace engine::settings
