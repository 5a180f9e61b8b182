// The backends: SDL events turned into touches and hooks, sizes, the frame
// pacing of the window loop, and how a run ends.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "RenderKit.h"
#include "Renderer.h"
#include "TestKit.h"
#include "VirtualDisplay.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using engine::Vec2;

struct Seen {
  char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
  int id;
  Vec2 at;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << s.phase << s.id << "@(" << s.at.x << "," << s.at.y << ")";
}

// A touch-enabled layer that writes down every set of touches it gets.
class Recorder : public engine::Layer {
 public:
  std::vector<std::vector<Seen>> sets;
  void ccTouchesBegan(const std::vector<engine::Touch*>& t) override { note('b', t); }
  void ccTouchesMoved(const std::vector<engine::Touch*>& t) override { note('m', t); }
  void ccTouchesEnded(const std::vector<engine::Touch*>& t) override { note('e', t); }
  void ccTouchesCancelled(const std::vector<engine::Touch*>& t) override { note('c', t); }

 private:
  void note(char phase, const std::vector<engine::Touch*>& touches) {
    std::vector<Seen> set;
    for (engine::Touch* t : touches) set.push_back({phase, t->getID(), t->getLocation()});
    sets.push_back(std::move(set));
  }
};

void push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event wheel(int y, int mouseX, int mouseY, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<testkit::HeadlessApp>();
    auto scene = engine::Scene::create();
    recorder_ = engine::make<Recorder>();
    recorder_->setTouchEnabled(true);
    scene->addChild(recorder_);
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override { SDL_SetModState(KMOD_NONE); }

  std::vector<std::vector<Seen>> run() {
    app_->frames(1);
    return std::exchange(recorder_->sets, {});
  }

  std::unique_ptr<testkit::HeadlessApp> app_;
  engine::Ref<Recorder> recorder_;
};

using Sets = std::vector<std::vector<Seen>>;

TEST_F(InputTest, LeftMouseButtonIsFingerZeroWithYUp) {
  push(mouseMotion(50, 50));  // no button held: no touch
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 30, SDL_BUTTON_RIGHT));
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 30));
  push(mouseMotion(110, 40));
  push(mouseButton(SDL_MOUSEBUTTONUP, 120, 50));
  push(mouseMotion(130, 60));
  Sets expected{{{'b', 0, {100, 450}}}, {{'m', 0, {110, 440}}}, {{'e', 0, {120, 430}}}};
  EXPECT_EQ(run(), expected);
}

TEST_F(InputTest, WheelIsAPinchAroundTheCursor) {
  struct Case {
    int notches;
    bool flipped;
    std::vector<float> gaps;  // finger distance after each move
  };
  const Case cases[] = {
      {1, false, {70}},
      {-2, false, {50, 40}},
      {1, true, {50}},
      {-9, false, {50, 40, 30, 20, 10}},  // capped before the fingers meet
      {12, false, {70, 80, 90, 100, 110}},
  };
  for (const Case& c : cases) {
    push(wheel(c.notches, 400, 200, c.flipped));
    Sets sets = run();
    ASSERT_EQ(sets.size(), c.gaps.size() + 2) << c.notches;
    const Vec2 centre(400, 280);
    EXPECT_EQ(sets.front(), (std::vector<Seen>{{'b', 1001, centre + Vec2(30, 0)},
                                               {'b', 1002, centre - Vec2(30, 0)}}));
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      const auto& set = sets[i + 1];
      ASSERT_EQ(set.size(), 2u);
      EXPECT_EQ(set[0].phase, 'm');
      EXPECT_FLOAT_EQ(set[0].at.distance(set[1].at), c.gaps[i]) << c.notches << " move " << i;
      EXPECT_EQ((set[0].at + set[1].at) / 2, centre);
    }
    EXPECT_EQ(sets.back().size(), 2u);
    EXPECT_EQ(sets.back()[0].phase, 'e');
  }
  push(wheel(0, 400, 200));
  EXPECT_TRUE(run().empty());
}

TEST_F(InputTest, CtrlDragIsAPinchMirroredAroundThePress) {
  SDL_SetModState(KMOD_LCTRL);
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 240));
  Sets sets = run();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0], (std::vector<Seen>{{'b', 1001, {430, 240}}, {'b', 1002, {370, 240}}}));

  // Far to the left and back, then far to the right (vertical wobble on the
  // way): the gap shrinks at every step left and grows at every step right,
  // the fingers never meet or cross, and they stay mirrored about the press.
  struct Leg {
    int toX;
    float direction;  // -1: the gap must shrink at every step
  };
  float gap = 60;
  int x = 400;
  for (Leg leg : {Leg{100, -1}, Leg{400, 1}, Leg{700, 1}}) {
    const int step = leg.toX > x ? 10 : -10;
    for (; x != leg.toX; x += step) {
      push(mouseMotion(x + step, 240 + (x / 10) % 7));
      sets = run();
      ASSERT_EQ(sets.size(), 1u);
      const auto& set = sets[0];
      ASSERT_EQ(set.size(), 2u);
      EXPECT_EQ(set[0].phase, 'm');
      EXPECT_GT(set[0].at.x, set[1].at.x) << x;
      const Vec2 middle = (set[0].at + set[1].at) / 2;
      EXPECT_NEAR(middle.x, 400, 1e-3) << x;
      EXPECT_EQ(middle.y, 240) << x;
      const float now = set[0].at.distance(set[1].at);
      EXPECT_GT(now * leg.direction, gap * leg.direction) << "drag at " << x + step;
      gap = now;
    }
  }
  // Back at the press point the gap is the starting one.
  push(mouseMotion(400, 240));
  push(mouseButton(SDL_MOUSEBUTTONUP, 400, 240));
  EXPECT_EQ(run(), (Sets{{{'m', 1001, {430, 240}}, {'m', 1002, {370, 240}}},
                         {{'e', 1001, {430, 240}}, {'e', 1002, {370, 240}}}}));
  // Without ctrl the next press is a plain finger again.
  SDL_SetModState(KMOD_NONE);
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  push(mouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_EQ(run(), (Sets{{{'b', 0, {10, 470}}}, {{'e', 0, {10, 470}}}}));
}

TEST_F(InputTest, TouchFingersKeepTheirOwnIds) {
  push(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  push(finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
  push(finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));  // repeated: ignored
  push(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
  push(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  push(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down
  push(finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f));    // takes the freed id
  push(finger(SDL_FINGERUP, 78, 0.5f, 0.5f));
  push(finger(SDL_FINGERUP, 79, 1.0f, 1.0f));
  Sets expected{
      {{'b', 1, {200, 360}}}, {{'b', 2, {400, 240}}}, {{'m', 1, {400, 360}}},
      {{'e', 1, {400, 360}}}, {{'b', 1, {800, 0}}},   {{'e', 2, {400, 240}}},
      {{'e', 1, {800, 0}}},
  };
  EXPECT_EQ(run(), expected);
}

// A finger the system takes back ends as cancelled, never as a lift (which
// would throw a pulled bottle); the lift that the platform still makes of it
// is ignored, and the other finger carries on.
TEST_F(InputTest, CancelledFingerEndsAsCancelledAndItsLiftIsIgnored) {
  push(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  push(finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
  push(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
  engine::Application::cancelFinger(77);
  push(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  push(finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
  engine::Application::cancelFinger(99);  // never went down
  engine::Application::cancelFinger(77);  // already gone
  push(finger(SDL_FINGERUP, 78, 0.5f, 0.5f));
  Sets expected{
      {{'b', 1, {200, 360}}}, {{'b', 2, {400, 240}}}, {{'m', 1, {400, 360}}},
      {{'c', 1, {400, 360}}}, {{'e', 2, {400, 240}}},
  };
  EXPECT_EQ(run(), expected);
  // Its slot is free again for the next finger.
  push(finger(SDL_FINGERDOWN, 80, 1.0f, 1.0f));
  EXPECT_EQ(run(), (Sets{{{'b', 1, {800, 0}}}}));
}

TEST_F(InputTest, HiddenAndRestoredWindowCallTheHooksOncePerChange) {
  int toBack = 0, toFront = 0;
  app_->app().setBackgroundHooks([&] { ++toBack; }, [&] { ++toFront; });
  push(windowEvent(SDL_WINDOWEVENT_SHOWN));  // already in front
  run();
  EXPECT_EQ(toFront, 0);
  push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
  run();
  EXPECT_EQ(toBack, 1);
  push(windowEvent(SDL_WINDOWEVENT_RESTORED));
  push(windowEvent(SDL_WINDOWEVENT_SHOWN));
  run();
  EXPECT_EQ(toFront, 1);
  push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
  run();
  EXPECT_EQ(toBack, 2);
}

TEST(HeadlessBackend, SizesAndNoPacing) {
  for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}}) {
    testkit::HeadlessApp app(w, h);
    EXPECT_TRUE(app.app().isHeadless());
    engine::Size expected{float(w), float(h)};
    EXPECT_EQ(app.app().getWindowSize(), expected);
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), expected);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 120; ++i) {
      app.app().frame();
      app.app().waitForNextFrame();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  }
  // Esc only ends a windowed run.
  testkit::HeadlessApp app;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  push(e);
  EXPECT_TRUE(app.app().frame());
}

TEST(HeadlessBackend, RejectsAnEmptyWindow) {
  engine::AppConfig config;
  config.headless = true;
  config.width = 0;
  EXPECT_THROW(engine::Application{config}, std::runtime_error);
}

// A fresh picture folder with a red square, and a scene whose recorder
// takes every touch.
struct TouchScene {
  std::string dir;
  engine::Ref<engine::Scene> scene;
  engine::Ref<Recorder> recorder;
};
TouchScene touchScene(const std::string& hint) {
  TouchScene t{testkit::freshDir(hint), engine::Scene::create(), engine::make<Recorder>()};
  engine::Assets::getInstance().setDirectory(t.dir);
  renderkit::writeSolid(t.dir + "/red.png", 10, 10, renderkit::kRed);
  t.recorder->setTouchEnabled(true);
  t.scene->addChild(t.recorder);
  return t;
}

engine::AppConfig windowConfig() {
  engine::AppConfig config;
  config.headless = false;  // a real SDL window, on the dummy video driver in tests
  config.assetDir = testkit::assetDir();
  return config;
}

TEST(WindowBackend, KeepsSixtyFramesPerSecondWithoutDrift) {
  engine::Application app(windowConfig());
  EXPECT_FALSE(app.isHeadless());
  engine::Director::getInstance().runWithScene(engine::Scene::create());
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  for (int i = 0; i < 30; ++i) {
    app.frame();
    // One slow frame (12 frames' worth): the frames after it catch up, so
    // the run ends on the 60 Hz grid, not 0.2 s late.
    if (i == 5) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.waitForNextFrame();
  }
  double seconds = std::chrono::duration<double>(clock::now() - start).count();
  EXPECT_GE(seconds, 30.0 / 60.0 - 0.002);
  // A display that waits for its refresh on every frame cannot catch up.
  if (std::string_view(SDL_GetCurrentVideoDriver()) != "dummy") GTEST_SKIP();
  EXPECT_LT(seconds, 30.0 / 60.0 + 0.12);
}

TEST(WindowBackend, ScreenshotRedrawsTheFrame) {
  engine::Application app(windowConfig());
  auto dir = testkit::freshDir("window-shot");
  engine::Assets::getInstance().setDirectory(dir);
  renderkit::writeSolid(dir + "/red.png", 10, 10, renderkit::kRed);
  auto scene = engine::Scene::create();
  auto s = engine::Sprite::create("red.png");
  s->setPosition(100, 100);
  scene->addChild(s);
  engine::Director::getInstance().runWithScene(scene);
  app.frame();
  renderkit::Frame f = renderkit::grab(dir);
  EXPECT_EQ(f.width(), 800);
  EXPECT_EQ(f.at(100.5f, 100.5f), renderkit::kRed);
  EXPECT_EQ(f.at(120.5f, 100.5f), renderkit::kBackground);
}

TEST(WindowBackend, ResizedWindowKeepsDrawingAndTouching) {
  engine::Application app(windowConfig());
  auto [dir, scene, recorder] = touchScene("window-resize");
  auto s = engine::Sprite::create("red.png");
  s->setPosition(100, 100);
  scene->addChild(s);
  engine::Director::getInstance().runWithScene(scene);
  app.frame();

  SDL_Window* window = SDL_RenderGetWindow(engine::Director::getInstance().getRenderer()->sdl());
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 640, 400);
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 30));
  EXPECT_TRUE(app.frame());
  engine::Size resized{640, 400};
  EXPECT_EQ(app.getWindowSize(), resized);
  EXPECT_EQ(engine::Director::getInstance().getWinSize(), resized);
  ASSERT_EQ(recorder->sets.size(), 1u);
  EXPECT_EQ(recorder->sets[0][0].at, Vec2(100, 370));
  renderkit::Frame f = renderkit::grab(dir);
  EXPECT_EQ(f.width(), 640);
  EXPECT_EQ(f.height(), 400);
  EXPECT_EQ(f.at(100.5f, 100.5f), renderkit::kRed);
}

// The game lays out on a design area: any window shows all of it, as large
// as its shape allows and centred, with clear bars beside it; touches land
// where the picture is drawn, before and after a resize.
TEST(WindowBackend, DesignAreaFitsTheWindowThroughResizes) {
  engine::AppConfig config = windowConfig();
  config.designWidth = 800;
  config.designHeight = 480;
  engine::Application app(config);
  auto [dir, scene, recorder] = touchScene("window-letterbox");
  auto corner = engine::Sprite::create("red.png");
  corner->setPosition(5, 5);
  scene->addChild(corner);
  // Reaches 95 points left of the design area: must not show in a bar.
  auto beyond = engine::Sprite::create("red.png");
  beyond->setPosition(-45, 240);
  beyond->setScale(10);
  scene->addChild(beyond);
  engine::Director::getInstance().runWithScene(scene);
  app.frame();
  SDL_Window* window = SDL_RenderGetWindow(engine::Director::getInstance().getRenderer()->sdl());
  ASSERT_NE(window, nullptr);

  struct Case {
    int w, h;
    SDL_Rect view;  // where the design area lands, y down
  };
  // 1200 x 500: 500 / 480 pixels a point, 833 wide, bars of 183 and 184.
  for (Case c : {Case{1200, 500, {183, 0, 833, 500}}, Case{400, 480, {0, 120, 400, 240}},
                 Case{800, 480, {0, 0, 800, 480}}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window, c.w, c.h);
    const float k = static_cast<float>(c.view.w) / 800;
    // A click 100 points right and up from the area's corner, and a finger
    // on the middle of the window.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, c.view.x + static_cast<int>(std::lround(100 * k)),
                     c.view.y + c.view.h - static_cast<int>(std::lround(100 * k))));
    push(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
    push(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    recorder->sets.clear();
    EXPECT_TRUE(app.frame());
    EXPECT_EQ(app.getWindowSize(), (engine::Size{float(c.w), float(c.h)}));
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), (engine::Size{800, 480}));
    ASSERT_EQ(recorder->sets.size(), 4u);
    EXPECT_NEAR(recorder->sets[0][0].at.x, 100, 0.6f / k);
    EXPECT_NEAR(recorder->sets[0][0].at.y, 100, 0.6f / k);
    EXPECT_NEAR(recorder->sets[1][0].at.x, 400, 0.6f / k);
    EXPECT_NEAR(recorder->sets[1][0].at.y, 240, 0.6f / k);

    renderkit::Frame f = renderkit::grab(dir);
    ASSERT_EQ(f.width(), c.w);
    const int bottom = c.view.y + c.view.h;
    // The corner sprite covers design points 0-10 from the area's corner.
    EXPECT_EQ(f.pixel(c.view.x + static_cast<int>(5 * k), bottom - 1 - static_cast<int>(5 * k)),
              renderkit::kRed);
    EXPECT_EQ(f.pixel(c.view.x + static_cast<int>(12 * k), bottom - 1), renderkit::kBackground);
    if (c.view.x > 0) {
      EXPECT_EQ(f.pixel(c.view.x - 1, c.h / 2), renderkit::kBackground);
      EXPECT_EQ(f.pixel(c.view.x / 2, c.h / 2), renderkit::kBackground);
      EXPECT_EQ(f.pixel(c.view.x, c.h / 2), renderkit::kRed);  // the wide sprite's edge
    }
    if (c.view.y > 0) {
      EXPECT_EQ(f.pixel(c.w / 2, c.view.y - 1), renderkit::kBackground);
      EXPECT_EQ(f.pixel(c.w / 2, bottom), renderkit::kBackground);
    }
  }
}

TEST(WindowBackend, F11TogglesBorderlessFullscreen) {
  engine::Application app(windowConfig());
  engine::Director::getInstance().runWithScene(engine::Scene::create());
  SDL_Window* window = SDL_RenderGetWindow(engine::Director::getInstance().getRenderer()->sdl());
  ASSERT_NE(window, nullptr);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  for (bool full : {true, false}) {
    push(e);
    app.frame();
    EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                  SDL_WINDOW_FULLSCREEN_DESKTOP,
              full);
  }
}

// Ending a run is final for the director, so each case runs in a child.
using EndingTest = ::testing::Test;

TEST(EndingTest, WindowClosedEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testkit::HeadlessApp app;
        bool before = app.app().frame();
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        bool after = app.app().frame();
        std::exit(before && !after && engine::Director::getInstance().hasEnded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EndingTest, EscapeEndsAWindowedRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        engine::Application app(windowConfig());
        bool before = app.frame();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        bool after = app.frame();
        std::exit(before && !after ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// SDL's software renderer in an X window presents through the server's own
// image: left to SDL, the window's surface became a texture of a GL
// renderer, which brought in a GL driver and cost most of the frame.
TEST(SoftwareWindow, PresentsWithoutAGlDriver) {
  testkit::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no X server (Xvfb) could be started";
  testkit::EnvScope env;
  env.set("DISPLAY", display.name());
  env.set("SDL_VIDEODRIVER", "x11");
  env.set("SDL_RENDER_DRIVER", "software");
  env.unset("SDL_FRAMEBUFFER_ACCELERATION");
  engine::AppConfig config;
  config.headless = false;
  config.drawEveryFrame = true;
  config.assetDir = testkit::assetDir();
  {
    engine::Application app(config);
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    app.frame();
    EXPECT_EQ(engine::Director::getInstance().getRenderer()->framesRendered(), 1u);
    for (const char* gl : {"libGL.so.1", "libGLESv2.so.2", "libEGL.so.1"}) {
      void* loaded = dlopen(gl, RTLD_LAZY | RTLD_NOLOAD);
      EXPECT_EQ(loaded, nullptr) << gl;
      if (loaded) dlclose(loaded);
    }
    engine::Director::getInstance().runWithScene(nullptr);
  }
}

}  // namespace
