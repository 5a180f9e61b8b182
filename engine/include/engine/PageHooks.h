#pragma once
// Questions a web page hosting the game may ask it by name (the browser test
// reads the scene tree through one). Natively there is no page to ask.

#include <functional>
#include <string>

namespace engine {

// Registers (or replaces, or with an empty function removes) an answer.
void exposeToPage(std::string name, std::function<std::string()> answer);
// The answer to `name`, or empty when nothing answers to it.
std::string askFromPage(const std::string& name);

}  // namespace engine
