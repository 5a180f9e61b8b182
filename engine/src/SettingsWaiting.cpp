#include "SettingsWaiting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace engine::settings {

namespace {

// A header line, then per row "<key length> <value length>\n<key><value>\n",
// so any byte may be in either.
constexpr std::string_view kPendingHeader = "dunvel waiting settings 1\n";

}  // namespace

void put(Writes& writes, std::string_view key, std::string_view value) {
  for (auto& [k, v] : writes) {
    if (k == key) {
      v.assign(value);
      return;
    }
  }
  writes.emplace_back(key, value);
}

const std::string* lookup(const Writes& writes, std::string_view key) {
  for (const auto& [k, v] : writes) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::string encodeRows(const Writes& rows) {
  std::string out(kPendingHeader);
  for (const auto& [key, value] : rows) {
    out += std::to_string(key.size()) + ' ' + std::to_string(value.size()) + '\n';
    out += key;
    out += value;
    out += '\n';
  }
  return out;
}

std::optional<Writes> decodeRows(std::string_view in) {
  if (!in.starts_with(kPendingHeader)) return std::nullopt;
  in.remove_prefix(kPendingHeader.size());
  Writes rows;
  auto number = [&in](char end, std::size_t& n) {
    auto [next, ec] = std::from_chars(in.data(), in.data() + in.size(), n);
    if (ec != std::errc() || next == in.data() + in.size() || *next != end) return false;
    in.remove_prefix(static_cast<std::size_t>(next - in.data()) + 1);
    return true;
  };
  while (!in.empty()) {
    std::size_t k = 0, v = 0;
    if (!number(' ', k) || !number('\n', v)) return std::nullopt;
    if (k > in.size() || v >= in.size() - k || in[k + v] != '\n') return std::nullopt;
    put(rows, in.substr(0, k), in.substr(k, v));
    in.remove_prefix(k + v + 1);
  }
  return rows;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) return std::nullopt;
  return bytes;
}

// Written beside and renamed over.
std::error_code replaceFile(const std::string& path, const std::string& bytes) {
  const std::string part = path + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {errno, std::generic_category()};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::error_code ec(n < 0 ? errno : ENOSPC, std::generic_category());
      ::close(fd);
      ::unlink(part.c_str());
      return ec;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 || ::rename(part.c_str(), path.c_str()) != 0) {
    std::error_code ec(errno, std::generic_category());
    ::unlink(part.c_str());
    return ec;
  }
  return {};
}

}  // namespace engine::settings
