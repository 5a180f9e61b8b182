#pragma once
// Key-value settings store on SQLite: booleans and texts under keys.
//
// Every write is committed (and synced) before it returns. A file that is not
// a readable settings database (corrupt, truncated, foreign) is renamed aside
// ("settings.db.broken-<time>"), logged, and a fresh store is started, so the
// game begins from its first-run defaults.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  // Opens or creates the store file (its folder is created when missing).
  explicit SettingsStore(std::string path);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool getBool(std::string_view key, bool defaultValue) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;
  void setBool(std::string_view key, bool value);
  void setString(std::string_view key, std::string_view value);
  // Writes are already durable; kept for callers that flush explicitly.
  void flush() {}

  // All stored keys with their values as text, sorted by key.
  std::map<std::string, std::string> all() const;
  const std::string& path() const { return path_; }
  // Where a broken file was moved, or empty.
  const std::string& setAsidePath() const { return setAside_; }

  // The process-wide store used by the game; set by the application shell.
  static SettingsStore& shared();
  static void setShared(std::unique_ptr<SettingsStore> store);

  struct Impl;

 private:
  std::string path_;
  std::string setAside_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
