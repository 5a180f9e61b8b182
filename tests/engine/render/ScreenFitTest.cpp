// The whole screen: how a 480-point-high design meets outputs of every
// shape, nodes laid out at an edge, pictures painted wider than their box,
// and the bars beyond the widest view.
#include <gtest/gtest.h>

#include <string>

#include "RenderKit.h"
#include "Renderer.h"
#include "TestKit.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/ScreenFit.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

using engine::Rect;
using engine::Size;

constexpr Size kDesign{800, 480};
constexpr float kWidest = 1120;

TEST(ScreenFit, WidthFollowsTheShapeWithinItsLimits) {
  struct Case {
    const char* what;
    Size out;
    float points;  // the width shown
    Rect visible;  // in pixels, y up
  };
  const Case cases[] = {
      {"the design's own shape", {800, 480}, 800, {0, 0, 800, 480}},
      {"19.5:9 at ratio 3", {2532, 1170}, 2532 / 2.4375f, {0, 0, 2532, 1170}},
      {"20:9", {915, 412}, 915 / (412 / 480.f), {0, 0, 915, 412}},
      {"16:9 window", {1280, 720}, 1280 / 1.5f, {0, 0, 1280, 720}},
      {"21:9, the widest", {2520, 1080}, 1120, {0, 0, 2520, 1080}},
      // Wider than 21:9: bars at the sides, 660 pixels each.
      {"32:9", {3840, 1080}, 1120, {660, 0, 2520, 1080}},
      // Narrower than 5:3: the design width, bars above and below.
      {"4:3 tablet", {1180, 820}, 800, {0, 56, 1180, 708}},
      {"upright phone", {390, 844}, 800, {0, 305, 390, 234}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::ScreenFit fit = engine::fitScreen(c.out, kDesign, kWidest);
    EXPECT_EQ(fit.visible, c.visible);
    EXPECT_NEAR(fit.visiblePoints.size.width, c.points, 0.5f);
    EXPECT_FLOAT_EQ(fit.visiblePoints.size.height, 480);
    // The design area sits in the middle of the view, its full height.
    EXPECT_NEAR(fit.design.size.width, 800 * fit.scale, 0.5f);
    EXPECT_EQ(fit.design.origin.y, fit.visible.origin.y);
    EXPECT_NEAR(fit.design.getMidX(), fit.visible.getMidX(), 1.0f);
    // Points and pixels agree at both edges of the view.
    EXPECT_NEAR(fit.design.origin.x + fit.visiblePoints.getMinX() * fit.scale,
                fit.visible.getMinX(), 0.01f);
    EXPECT_NEAR(fit.design.origin.x + fit.visiblePoints.getMaxX() * fit.scale,
                fit.visible.getMaxX(), 0.01f);
  }
}

TEST(ScreenFit, WithoutAWidestViewTheDesignIsLetterboxed) {
  const engine::ScreenFit fit = engine::fitScreen({1200, 500}, kDesign, 0);
  EXPECT_EQ(fit.visible, Rect(183, 0, 833, 500));
  EXPECT_EQ(fit.design, fit.visible);
  EXPECT_EQ(fit.visiblePoints, Rect(0, 0, 833 / (500 / 480.f), 480));
  // No design: the output pixel for pixel.
  const engine::ScreenFit raw = engine::fitScreen({640, 400}, {}, kWidest);
  EXPECT_EQ(raw.visible, Rect(0, 0, 640, 400));
  EXPECT_FLOAT_EQ(raw.scale, 1);
}

// A headless game of the given output, design 800 x 480 up to 1120 wide,
// with a painted bar picture.
struct WideApp {
  std::string dir;
  std::unique_ptr<engine::Application> app;
  engine::Ref<engine::Scene> scene = engine::Scene::create();

  WideApp(const std::string& hint, int w, int h) : dir(testkit::freshDir(hint)) {
    renderkit::writeSolid(dir + "/red.png", 10, 10, renderkit::kRed);
    renderkit::writeSolid(dir + "/bars.png", 8, 8, renderkit::kGreen);
    // A backdrop painted 1120 wide for a box of 800.
    renderkit::writeSolid(dir + "/wide.png", 1120, 480, renderkit::kBlue);
    engine::AppConfig config;
    config.width = w;
    config.height = h;
    config.headless = true;
    config.designWidth = 800;
    config.designHeight = 480;
    config.widestWidth = 1120;
    config.barPicture = "bars.png";
    config.assetDir = dir;
    app = std::make_unique<engine::Application>(config);
    engine::Director::getInstance().runWithScene(scene);
  }
  ~WideApp() { engine::Director::getInstance().runWithScene(nullptr); }
  void resize(int w, int h) {
    engine::Director::getInstance().getRenderer()->setOutputSize(
        Size{static_cast<float>(w), static_cast<float>(h)});
  }
  engine::Vec2 drawnAt(const engine::Node& n) const {
    return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
  }
};

TEST(ScreenEdges, EdgeNodesFollowTheirEdgeThroughResizes) {
  WideApp w("edges", 1040, 480);
  auto& director = engine::Director::getInstance();
  EXPECT_EQ(director.getWinSize(), kDesign);
  EXPECT_EQ(director.getVisibleRect(), Rect(-120, 0, 1040, 480));

  auto left = engine::Sprite::create("red.png");
  left->setPosition(55, 425);
  left->setEdge(engine::Node::Edge::Left);
  auto right = engine::Sprite::create("red.png");
  right->setPosition(650, 455);
  right->setEdge(engine::Node::Edge::Right);
  auto middle = engine::Sprite::create("red.png");
  middle->setPosition(400, 240);
  int pressed = 0;
  auto item = engine::MenuItem::create("red.png", "red.png", [&](engine::MenuItem*) { ++pressed; });
  item->setPosition(740, 420);
  auto menu = engine::Menu::create(item);
  menu->setPosition(0, 0);
  menu->setEdge(engine::Node::Edge::Right);
  for (auto n : {left.get(), right.get(), middle.get()}) w.scene->addChild(engine::Ref(n));
  w.scene->addChild(menu);

  struct Case {
    int w, h;
    float side;  // points beside the design area on each side
  };
  // Wide, back to the design's shape, a 4:3 tablet, another width and the
  // first again: each cached place must follow.
  for (Case c : {Case{1040, 480, 120}, Case{800, 480, 0}, Case{1180, 820, 0}, Case{915, 412, 133},
                 Case{1040, 480, 120}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    w.resize(c.w, c.h);
    EXPECT_NEAR(director.getVisibleRect().getMinX(), -c.side, 0.6f);
    // Set positions stay as set; the drawn place moves with the edge.
    EXPECT_EQ(left->getPosition(), engine::Vec2(55, 425));
    EXPECT_NEAR(w.drawnAt(*left).x, 55 - c.side, 0.6f);
    EXPECT_NEAR(w.drawnAt(*right).x, 650 + c.side, 0.6f);
    EXPECT_NEAR(w.drawnAt(*middle).x, 400, 0.01f);
    // A tap where the button is drawn presses it; where it was laid out
    // (now bare, on a wide screen) does not.
    const engine::Vec2 at = w.drawnAt(*item);
    pressed = 0;
    director.touchesBegan({{1, at}});
    director.touchesEnded({{1, at}});
    EXPECT_EQ(pressed, 1);
    if (c.side > 10) {
      director.touchesBegan({{1, {740, 420}}});
      director.touchesEnded({{1, {740, 420}}});
      EXPECT_EQ(pressed, 1);
    }
    // And the pixels (the offscreen surface keeps its first size): the edge
    // sprite is drawn at the screen's edge.
    if (c.w != 1040) continue;
    renderkit::Frame f = renderkit::grab(w.dir);
    const engine::ScreenFit fit =
        engine::fitScreen({static_cast<float>(c.w), static_cast<float>(c.h)}, kDesign, kWidest);
    const engine::Vec2 px =
        engine::Vec2(fit.design.origin.x, fit.design.origin.y) + w.drawnAt(*right) * fit.scale;
    EXPECT_EQ(f.at(px.x, px.y), renderkit::kRed);
  }
}

TEST(ScreenEdges, AWidePictureCoversTheViewAndKeepsItsBox) {
  WideApp w("wide-picture", 1040, 480);
  engine::TextureCache::getInstance().setLayoutBox("wide.png", kDesign);
  auto back = engine::Sprite::create("wide.png");
  EXPECT_EQ(back->getContentSize(), kDesign);
  back->setPosition(400, 240);
  // Something laid out on the picture, in its own space.
  auto mark = engine::Sprite::create("red.png");
  mark->setPosition(5, 5);
  back->addChild(mark);
  w.scene->addChild(back);
  int caught = 0;
  // A catcher of a picture painted wide takes touches wherever it is drawn.
  renderkit::writeSolid(w.dir + "/veil.png", 1120, 480, renderkit::kWhite);
  engine::TextureCache::getInstance().setLayoutBox("veil.png", kDesign);
  auto veil =
      engine::MenuItem::create("veil.png", "veil.png", [&](engine::MenuItem*) { ++caught; });
  veil->setPosition(400, 240);
  veil->setVisible(true);
  veil->setOpacity(0);
  auto menu = engine::Menu::create(veil);
  menu->setPosition(0, 0);
  w.scene->addChild(menu);

  renderkit::Frame f = renderkit::grab(w.dir);
  // Blue from edge to edge: nothing bare at the sides.
  for (int x : {0, 60, 119, 920, 1039}) EXPECT_EQ(f.pixel(x, 240), renderkit::kBlue) << x;
  // The box's corner is the design area's.
  EXPECT_EQ(f.pixel(120 + 5, 480 - 1 - 5), renderkit::kRed);
  for (float x : {-115.0f, 400.0f, 915.0f}) {
    engine::Director::getInstance().touchesBegan({{1, {x, 240}}});
    engine::Director::getInstance().touchesEnded({{1, {x, 240}}});
  }
  EXPECT_EQ(caught, 3);
  engine::Director::getInstance().touchesBegan({{1, {-170, 240}}});
  engine::Director::getInstance().touchesEnded({{1, {-170, 240}}});
  EXPECT_EQ(caught, 3);
}

TEST(ScreenEdges, BarsArePaintedNeverBlack) {
  struct Case {
    int w, h;
    int x, y;  // a pixel in a bar (y down)
  };
  for (Case c : {Case{1180, 820, 590, 20}, Case{1180, 820, 590, 800}, Case{1920, 480, 20, 240},
                 Case{1920, 480, 1900, 240}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    WideApp w("bars", c.w, c.h);
    // Reaches far past the view on every side: clipped out of the bars.
    auto big = engine::Sprite::create("red.png");
    big->setPosition(400, 240);
    big->setScale(300);
    w.scene->addChild(big);
    renderkit::Frame f = renderkit::grab(w.dir);
    EXPECT_EQ(f.pixel(c.x, c.y), renderkit::kGreen);
    EXPECT_EQ(f.pixel(c.w / 2, c.h / 2), renderkit::kRed);
  }
}

}  // namespace
