#pragma once
// Writes that wait for the settings file: an ordered list of key and value,
// and the file beside the store that keeps it between runs.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace engine::settings {

// In the order of first writes, which the file keeps.
using Writes = std::vector<std::pair<std::string, std::string>>;

// Sets `key` in place, or appends it.
void put(Writes& writes, std::string_view key, std::string_view value);
const std::string* lookup(const Writes& writes, std::string_view key);

std::string encodeRows(const Writes& rows);
// Nothing when `in` is not a whole list as encodeRows writes it.
std::optional<Writes> decodeRows(std::string_view in);

std::optional<std::string> readWholeFile(const std::string& path);
// Whole or not at all, even when the game is killed halfway.
std::error_code replaceFile(const std::string& path, const std::string& bytes);

}  // namespace engine::settings
