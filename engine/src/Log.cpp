/*
 * Writes optionally prefixed lines to stderr and builds strings from printf-style arguments, with
 * logf passing its formatted text on to logLine.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
std::string& logName() {
  static std::string name;
  return name;
}
}  // namespace

void setLogName(std::string_view name) {
  logName() = name;
}

void logLine(std::string_view line) {
  const std::string& name = logName();
  if (name.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(stderr, "%s: %.*s\n", name.c_str(), static_cast<int>(line.size()), line.data());
  }
}

static std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it works on a copy and args stays fresh for the writing pass.
  // "%d ms" with 42 measures 5, and the second call writes 5 characters plus the terminator.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

void logf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string line = vformat(fmt, args);
  va_end(args);
  logLine(line);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(fmt, args);
  va_end(args);
  return out;
}

}  // namespace engine
