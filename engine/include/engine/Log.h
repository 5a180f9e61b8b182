#pragma once
// Diagnostic lines to stderr ("name: ..."). They carry no behaviour.

#include <string>
#include <string_view>

namespace engine {

// The name that starts every line (the application's); none by default.
void setLogName(std::string_view name);
void logLine(std::string_view line);
// printf-style formatting into one line.
[[gnu::format(printf, 1, 2)]] void logf(const char* fmt, ...);
// printf-style formatting into a std::string (the game's "%i" texts).
[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

}  // namespace engine
