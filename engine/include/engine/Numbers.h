#pragma once
// std::from_chars and std::to_chars for floating point, which the browser
// build's C++ library lacks. Same contract as the standard calls (no leading
// space or plus, no locale, shortest round-trip output); natively they are
// the standard calls.

#include <charconv>

namespace engine {

#ifdef __EMSCRIPTEN__
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::to_chars_result toChars(char* first, char* last, float value);
#else
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result toChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
#endif

}  // namespace engine
