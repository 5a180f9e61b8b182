#pragma once
// SQLite's connection and statement handles, each owned by a holder that
// closes or finalises it, and how the settings store reads result codes.

#include <sqlite3.h>

#include <memory>
#include <string>

namespace engine::sqlite {

struct CloseConnection {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// SQLite hands out a handle even when opening fails (it carries the
// message), so the holder takes it either way.
inline int open(const char* target, int flags, Connection& c) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(target, &db, flags, nullptr);
  c.reset(db);
  return rc;
}

inline int prepare(sqlite3* db, const char* sql, Statement& s, unsigned flags = 0) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &stmt, nullptr);
  s.reset(stmt);
  return rc;
}

inline std::string errorText(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

inline bool isBusy(int rc) {
  rc &= 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Only these mean the file itself is bad; everything else (locks, missing
// rights, a full disk) is a state of the machine and moves nothing.
inline bool isDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

}  // namespace engine::sqlite
