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

#ifdef __EMSCRIPTEN__
// Runs `next` in a task of its own, once the page has had its turn, and does
// not return (the page's event loop owns the thread from here on): a long
// start split so, holds the page for no step longer than that step. What the
// page does once the game runs waits for the game's loop.
[[noreturn]] void continueAfterPageTurn(std::function<void()> next);
#endif

}  // namespace engine
