/*
 * Converts between text and floating-point numbers through the C library, with the results and
 * error codes of from_chars and to_chars. Both fromChars overloads go through parse(), which
 * checks how the text starts before strtod reads it and sets the value on success alone.
 */
#include "engine/Numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace {

// strtod with from_chars' stricter reading: the game never sets a locale,
// so the C library reads '.' as the point.
template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
  // strtod would also take leading blanks, a plus sign and hex, so " 5", "+5" and "0x1F" are
  // refused here.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const bool plain = p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                                   *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (!plain || hex) return {first, std::errc::invalid_argument};
  // strtod needs a terminator, which the range may lack.
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  const T t = static_cast<T>(d);
  // "1e39" fits a double but not a float, so the float overload reports it out of range. A written
  // "inf" passes, as does a tiny nonzero result.
  if ((errno == ERANGE && (d == 0 || std::isinf(d))) || (std::isinf(t) && !std::isinf(d))) {
    return {stop, std::errc::result_out_of_range};
  }
  value = t;
  return {stop, std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return parse(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  return parse(first, last, value);
}

// The fewest significant digits that read back as the same float: what
// to_chars writes.
std::to_chars_result toChars(char* first, char* last, float value) {
  char buf[32];
  int n = 0;
  // 0.1f stops at one digit; nine are enough for any finite float. NaN equals nothing, so it runs
  // through all nine.
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace engine
