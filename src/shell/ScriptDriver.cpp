/*
 * Plays a script against the game frame by frame. ScriptDriver::load turns the text into a list of
 * checked commands and stops at the first bad line. ScriptDriver::run walks that list, passing
 * touches to the Director with a frame after each call, and writing the output files between
 * frames. Frames go through step, whose false result means the game has ended and makes run return
 * 0 at once.
 */
#include "shell/ScriptDriver.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Http.h"
#include "engine/Numbers.h"
#include "engine/Scene.h"
#include "shell/SceneDump.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kPinchFrames = 10;
constexpr int kFinger = 0;
// The pinch has ids of its own, so a finger 0 still held by "down" is not taken for one of the
// two.
constexpr int kPinchFingerA = 1;
constexpr int kPinchFingerB = 2;
// Far more than any level needs; a script that waits longer is a mistake.
constexpr double kMaxWaitSeconds = 3600;

struct Syntax {
  const char* name;
  int numbers;  // count of numeric arguments
  bool file;    // takes a file name
};

// The rows must stand in the order of ScriptDriver::Kind: load casts the row index to a Kind, so
// "pinch" at index 5 becomes Kind::Pinch. A row put in on one side only would shift the commands
// after it.
constexpr Syntax kSyntax[] = {
    {"wait", 1, false}, {"tap", 2, false},       {"down", 2, false}, {"move", 2, false},
    {"up", 2, false},   {"pinch", 8, false},     {"drag", 5, false}, {"dump", 0, true},
    {"state", 0, true}, {"screenshot", 0, true}, {"quit", 0, false}, {"back", 0, false},
};

bool parseNumber(std::string_view word, double& out) {
  double v = 0;
  auto [end, ec] = engine::fromChars(word.data(), word.data() + word.size(), v);
  // The whole word has to be used up, so "12x" is refused, and so are infinities and NaN. `out`
  // keeps its old value on failure.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Whole frames covering the time; the tolerance keeps "0.05" at 3 frames.
int framesFor(double seconds) {
  // 0.05 * 60 may come out a hair above 3, which a bare ceil would make 4. A real fraction still
  // rounds up: 0.02 s is 1.2 frames and gives 2. Zero seconds give 0 frames.
  return static_cast<int>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

// One frame; false once the game has ended. The virtual clock runs far
// ahead of real time, so while an HTTP request is in flight a frame also
// takes real time: a script's "wait" then lets a local server's answer in.
bool step(engine::Application& app) {
  if (engine::HttpClient::getInstance().pending() > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / kFramesPerSecond));
  }
  return app.frame();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test because buffered text may reach the disk only now; a failed open, write
  // or flush then shows in the one result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool ScriptDriver::load(std::string_view text, Error& error) {
  // A new load replaces the earlier script. After a failure the good lines before the bad one are
  // still in the list, so check the result before calling run.
  commands.clear();
  std::istringstream lines{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // The rest of the line goes from the first '#', even inside a file name. Lines left empty are
    // skipped but still counted, so error numbers match the script.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;

    const Syntax* syntax = nullptr;
    for (const Syntax& s : kSyntax) {
      if (parts[0] == s.name) syntax = &s;
    }
    if (!syntax) {
      error = {lineNo, "unknown command '" + parts[0] + "'"};
      return false;
    }
    const std::size_t wanted = static_cast<std::size_t>(syntax->numbers) + (syntax->file ? 1 : 0);
    if (parts.size() - 1 != wanted) {
      error = {lineNo, parts[0] + " takes " + std::to_string(wanted) + " argument" +
                           (wanted == 1 ? "" : "s") + ", got " + std::to_string(parts.size() - 1)};
      return false;
    }
    Command cmd{static_cast<Kind>(syntax - kSyntax), lineNo, {}, {}};
    for (int k = 0; k < syntax->numbers; ++k) {
      double v = 0;
      if (!parseNumber(parts[static_cast<std::size_t>(k) + 1], v)) {
        error = {lineNo,
                 parts[0] + ": '" + parts[static_cast<std::size_t>(k) + 1] + "' is not a number"};
        return false;
      }
      cmd.numbers.push_back(v);
    }
    // Rows with a file take no numbers, so the name is the first argument. Words split at white
    // space, so a name cannot contain any.
    if (syntax->file) cmd.file = parts[1];
    // The limit also keeps framesFor within an int: 3600 s is 216000 frames.
    if (cmd.kind == Kind::Wait && (cmd.numbers[0] < 0 || cmd.numbers[0] > kMaxWaitSeconds)) {
      error = {lineNo, "wait: seconds must be from 0 to 3600"};
      return false;
    }
    if (cmd.kind == Kind::Drag && (cmd.numbers[4] < 0 || cmd.numbers[4] > kMaxWaitSeconds)) {
      error = {lineNo, "drag: seconds must be from 0 to 3600"};
      return false;
    }
    // The length is tested first, as size() - 4 would wrap round for a shorter name. The match is
    // case-sensitive: "a.PNG" is refused.
    if (cmd.kind == Kind::Screenshot &&
        (cmd.file.size() < 4 || cmd.file.compare(cmd.file.size() - 4, 4, ".png") != 0)) {
      error = {lineNo, "screenshot: the file name must end in .png"};
      return false;
    }
    commands.push_back(std::move(cmd));
  }
  return true;
}

int ScriptDriver::run(engine::Application& app, std::ostream& err) {
  auto& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  // In a 1600 x 960 window the scale is (2, 2), so script point (100, 50) touches (200, 100).
  const engine::Vec2 scale(win.width / 800.0f, win.height / 480.0f);
  auto px = [scale](double x, double y) {
    return engine::Vec2(static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y);
  };
  using Touches = std::vector<std::pair<int, engine::Vec2>>;
  // Both lambdas below refill these buffers and return a reference, so a result holds only until
  // the same lambda is called again.
  Touches one(1);
  Touches two(2);
  auto finger = [&](double x, double y) -> const Touches& {
    one[0] = {kFinger, px(x, y)};
    return one;
  };
  auto fingers = [&](engine::Vec2 a, engine::Vec2 b) -> const Touches& {
    two[0] = {kPinchFingerA, px(a.x, a.y)};
    two[1] = {kPinchFingerB, px(b.x, b.y)};
    return two;
  };

  for (const Command& cmd : commands) {
    const auto& n = cmd.numbers;
    bool running = true;
    switch (cmd.kind) {
      case Kind::Wait:
        for (int f = framesFor(n[0]); f > 0 && running; --f) running = step(app);
        break;
      case Kind::Tap:
        // Press and release get a frame each, so the game can act on the press before the release
        // arrives.
        director.touchesBegan(finger(n[0], n[1]));
        running = step(app);
        if (running) {
          director.touchesEnded(finger(n[0], n[1]));
          running = step(app);
        }
        break;
      case Kind::Down:
        // The finger stays down until an "up" command, so "move" and "wait" lines can come
        // between.
        director.touchesBegan(finger(n[0], n[1]));
        running = step(app);
        break;
      case Kind::Move:
        director.touchesMoved(finger(n[0], n[1]));
        running = step(app);
        break;
      case Kind::Up:
        director.touchesEnded(finger(n[0], n[1]));
        running = step(app);
        break;
      case Kind::Pinch: {
        auto point = [&n](std::size_t i) {
          return engine::Vec2(static_cast<float>(n[i]), static_cast<float>(n[i + 1]));
        };
        const engine::Vec2 a0 = point(0), b0 = point(2), a1 = point(4), b1 = point(6);
        director.touchesBegan(fingers(a0, b0));
        running = step(app);
        // Counting from 1 makes t run from 0.1 to 1, so the last move lands on the end points.
        // With press and release a pinch takes 12 frames.
        for (int f = 1; f <= kPinchFrames && running; ++f) {
          const float t = static_cast<float>(f) / kPinchFrames;
          director.touchesMoved(fingers(a0 + (a1 - a0) * t, b0 + (b1 - b0) * t));
          running = step(app);
        }
        if (running) {
          director.touchesEnded(fingers(a1, b1));
          running = step(app);
        }
        break;
      }
      case Kind::Drag: {
        const engine::Vec2 from(static_cast<float>(n[0]), static_cast<float>(n[1]));
        const engine::Vec2 to(static_cast<float>(n[2]), static_cast<float>(n[3]));
        // 0.5 s gives 30 moves, 32 frames with press and release. A drag of 0 s still needs one
        // move to reach its end.
        const int moves = std::max(1, framesFor(n[4]));
        director.touchesBegan(finger(from.x, from.y));
        running = step(app);
        for (int f = 1; f <= moves && running; ++f) {
          const engine::Vec2 p = from + (to - from) * (static_cast<float>(f) / moves);
          director.touchesMoved(finger(p.x, p.y));
          running = step(app);
        }
        if (running) {
          director.touchesEnded(finger(to.x, to.y));
          running = step(app);
        }
        break;
      }
      case Kind::Dump: {
        const engine::Node* scene = director.getRunningScene();
        // Output commands run no frame, so the file shows the state left by the command before.
        // Without a running scene it holds a JSON null.
        std::string text = scene ? dumpScene(*scene, scale) : std::string("null\n");
        if (!writeFile(cmd.file, text)) {
          err << "script:" << cmd.line << ": cannot write " << cmd.file << "\n";
          return 1;
        }
        break;
      }
      case Kind::State:
        if (!writeFile(cmd.file, dumpState())) {
          err << "script:" << cmd.line << ": cannot write " << cmd.file << "\n";
          return 1;
        }
        break;
      case Kind::Screenshot:
        if (!director.saveScreenshot(cmd.file)) {
          err << "script:" << cmd.line << ": cannot write " << cmd.file << "\n";
          return 1;
        }
        break;
      case Kind::Quit:
        director.end();
        return 0;
      case Kind::Back:
        // As the Esc key: a step back, or the end on the home screen.
        app.back();
        running = step(app);
        break;
    }
    // Commands after the end of the game are dropped without an error, including their output
    // files.
    if (!running) return 0;
  }
  return 0;
}

int ScriptDriver::runUntilEnd(engine::Application& app, double maxSeconds) {
  // Running out of time is a normal end as well: the default 600 s are at most 36000 frames, and
  // both ways out return 0.
  for (int f = framesFor(maxSeconds); f > 0; --f) {
    if (!step(app)) return 0;
  }
  return 0;
}
