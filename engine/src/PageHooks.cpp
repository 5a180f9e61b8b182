#include "engine/PageHooks.h"

#include <map>
#include <utility>

namespace engine {

namespace {

// Never destroyed: an application torn down at exit still unregisters.
std::map<std::string, std::function<std::string()>>& answers() {
  static auto* table = new std::map<std::string, std::function<std::string()>>;
  return *table;
}

}  // namespace

void exposeToPage(std::string name, std::function<std::string()> answer) {
  if (answer) {
    answers()[std::move(name)] = std::move(answer);
  } else {
    answers().erase(name);
  }
}

std::string askFromPage(const std::string& name) {
  auto it = answers().find(name);
  return it == answers().end() ? std::string() : it->second();
}

}  // namespace engine
