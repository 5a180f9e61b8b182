/*
 * Checks how a text script is parsed and how its commands become touches on exact frames. For the
 * timing tests, a logging layer in the running scene notes each touch with the director's frame
 * count, and the script runs to its end before the notes are compared. Expected frames are counted
 * from the value read just before the run, so frames stepped earlier don't matter.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestKit.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "shell/ScriptDriver.h"

namespace {

// A touch-enabled layer writing "phase@frame:x,y" for every finger it sees.
class TouchLog : public engine::Layer {
 public:
  void ccTouchesBegan(const std::vector<engine::Touch*>& t) override { note("began", t); }
  void ccTouchesMoved(const std::vector<engine::Touch*>& t) override { note("moved", t); }
  void ccTouchesEnded(const std::vector<engine::Touch*>& t) override { note("ended", t); }
  std::vector<std::string> entries;

 private:
  void note(const char* phase, const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* t : touches) {
      std::ostringstream s;
      // The stream prints six significant digits by default, which is why the expected texts read
      // 53.3333 and 106.667.
      s << phase << "@" << engine::Director::getInstance().getTotalFrames() << ":"
        << t->getLocation().x << "," << t->getLocation().y;
      entries.push_back(s.str());
    }
  }
};

TEST(ScriptDriverTest, ParsesCommandsAndNamesTheFirstBadLine) {
  struct Case {
    const char* script;
    bool ok;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"# comment\n\nwait 0.5\ntap 10 20  # trailing\ndown 1 2\nmove 3 4\nup 5 6\n"
       "pinch 1 2 3 4 5 6 7 8\ndrag 1 2 3 4 0.5\ndump a.json\nstate b.json\n"
       "screenshot c.png\nquit\n",
       true, 0, ""},
      {"wait 1\njump 3", false, 2, "unknown command 'jump'"},
      {"tap 1", false, 1, "tap takes 2 arguments, got 1"},
      {"\n\ntap 1 x", false, 3, "tap: 'x' is not a number"},
      {"wait -1", false, 1, "wait: seconds must be from 0 to 3600"},
      {"wait nan", false, 1, "wait: 'nan' is not a number"},
      {"screenshot shot.jpg", false, 1, "screenshot: the file name must end in .png"},
      {"dump", false, 1, "dump takes 1 argument, got 0"},
      {"quit now", false, 1, "quit takes 0 arguments, got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptDriver driver;
    ScriptDriver::Error error;
    EXPECT_EQ(driver.load(c.script, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(driver.size(), 11u);
    } else {
      EXPECT_EQ(error.line, c.line);
      EXPECT_EQ(error.message, c.message);
    }
  }
}

TEST(ScriptDriverTest, InputLandsInWindowPixelsOneEventPerFrame) {
  // The window is twice the 800 by 480 design area, so the script's 400 240 arrives as 800,480.
  testkit::HeadlessApp app(1600, 960);
  auto scene = engine::Scene::create();
  auto log = engine::make<TouchLog>();
  log->setTouchEnabled(true);
  scene->addChild(log);
  engine::Director::getInstance().runWithScene(scene);
  app.frames(1);

  ScriptDriver driver;
  ScriptDriver::Error error;
  ASSERT_TRUE(driver.load("tap 400 240\nwait 0.05\ndrag 0 0 80 48 0.05\n", error));
  // Read after the frame above and before the run, so offset 0 is the first frame the script
  // plays.
  const auto start = engine::Director::getInstance().getTotalFrames();
  std::ostringstream err;
  EXPECT_EQ(driver.run(app.app(), err), 0);
  auto at = [start](const char* phase, int frame, const char* where) {
    return std::string(phase) + "@" + std::to_string(start + static_cast<unsigned>(frame)) + ":" +
           where;
  };
  // tap: down, a frame, up, a frame; wait 0.05 s is 3 frames; the drag
  // moves over 3 frames and lifts at its end point.
  const std::vector<std::string> expected = {
      at("began", 0, "800,480"),    at("ended", 1, "800,480"),    at("began", 5, "0,0"),
      at("moved", 6, "53.3333,32"), at("moved", 7, "106.667,64"), at("moved", 8, "160,96"),
      at("ended", 9, "160,96")};
  EXPECT_EQ(log->entries, expected);
  // One more frame follows the final lift on offset 9, which makes ten in all.
  EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), start + 10);
  // The director is shared between tests, so it must let go of the scene before the app goes away.
  engine::Director::getInstance().runWithScene(nullptr);
}

TEST(ScriptDriverTest, PinchMovesBothFingersToTheSecondPairOverTenFrames) {
  testkit::HeadlessApp app;
  auto scene = engine::Scene::create();
  auto log = engine::make<TouchLog>();
  log->setTouchEnabled(true);
  scene->addChild(log);
  engine::Director::getInstance().runWithScene(scene);

  ScriptDriver driver;
  ScriptDriver::Error error;
  ASSERT_TRUE(driver.load("pinch 300 200 500 200 200 200 600 200\n", error));
  const auto start = engine::Director::getInstance().getTotalFrames();
  std::ostringstream err;
  EXPECT_EQ(driver.run(app.app(), err), 0);
  const auto& e = log->entries;
  // Entries come in pairs, one per finger: indexes 0 and 1 are the presses, 2 to 21 the moves, 22
  // and 23 the lifts.
  ASSERT_EQ(e.size(), 2u * 12u);  // began, ten moves, ended; two fingers each
  // Appended piecewise: gcc 12 warns falsely (-Wrestrict) on "literal" + temporary.
  const auto at = [](std::uint64_t frame) {
    return std::string("@").append(std::to_string(frame)).append(":");
  };
  const std::string first = at(start);
  const std::string last = at(start + 11);
  EXPECT_EQ(e[0], "began" + first + "300,200");
  EXPECT_EQ(e[1], "began" + first + "500,200");
  // The first finger goes from 300 to 200 in ten equal moves of 10, so its first move ends at 290.
  EXPECT_EQ(e[2], "moved@" + std::to_string(start + 1) + ":290,200");
  EXPECT_EQ(e[22], "ended" + last + "200,200");
  EXPECT_EQ(e[23], "ended" + last + "600,200");
  engine::Director::getInstance().runWithScene(nullptr);
}

}  // namespace
