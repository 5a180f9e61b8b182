#pragma once
// Runs the game without a window from a script of input and output commands,
// one per line, on the virtual clock (1/60 s per frame). Coordinates are
// design points (800 x 480), scaled to the window.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
}

class ScriptDriver {
 public:
  struct Error {
    int line = 0;
    std::string message;
  };

  // Reads the whole script first, so a bad line stops the run before it
  // starts. Returns false and fills `error` on the first bad line.
  bool load(std::string_view text, Error& error);

  // Runs the commands; returns the exit code (0 at the end of the script, at
  // "quit" or when the game ends; 1 when an output file cannot be written,
  // after printing "script:LINE: message" to `err`).
  int run(engine::Application& app, std::ostream& err);

  // Without a script: frames until the game ends, at most `maxSeconds` of
  // virtual time so a headless run never hangs.
  static int runUntilEnd(engine::Application& app, double maxSeconds = 600);

  std::size_t size() const { return commands.size(); }

 private:
  enum class Kind { Wait, Tap, Down, Move, Up, Pinch, Drag, Dump, State, Screenshot, Quit, Back };
  struct Command {
    Kind kind;
    int line;
    std::vector<double> numbers;
    std::string file;
  };
  std::vector<Command> commands;
};
