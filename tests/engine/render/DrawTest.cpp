// What the renderer puts on screen: sprites read back pixel by pixel from
// headless screenshots at two window sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "RenderKit.h"
#include "Renderer.h"
#include "TestKit.h"
#include "engine/Action.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace renderkit;
using engine::Ref;
using engine::Sprite;
using engine::Vec2;

class DrawTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<testkit::HeadlessApp>(GetParam().first, GetParam().second,
                                                  /*drawEveryFrame=*/true);
    dir_ = testkit::freshDir("draw");
    engine::Assets::getInstance().setDirectory(dir_);
    writeSolid(dir_ + "/red.png", 10, 10, kRed);
    writeSolid(dir_ + "/white.png", 10, 10, kWhite);
    writeSolid(dir_ + "/blue.png", 10, 10, kBlue);
    // Left half red, right half blue: shows which way a picture turned.
    writePicture(dir_ + "/halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
    // Left half fully transparent.
    writePicture(dir_ + "/half_clear.png", 10, 10,
                 [](int x, int) { return x < 5 ? kClear : kRed; });
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
  }

  Ref<Sprite> add(const char* file, Vec2 pos, engine::Node* parent = nullptr) {
    auto s = Sprite::create(file);
    s->setPosition(pos);
    (parent ? parent : scene_.get())->addChild(s);
    return s;
  }

  Frame draw() {
    app_->frames(1);
    return grab(dir_);
  }

  float height() const { return static_cast<float>(GetParam().second); }

  std::unique_ptr<testkit::HeadlessApp> app_;
  std::string dir_;
  Ref<engine::Scene> scene_;
};

TEST_P(DrawTest, SpriteCoversItsBoxAndNothingElse) {
  add("red.png", {100, 50});
  // Near the top edge too, where a missing y flip would show.
  add("red.png", {300, height() - 20});
  Frame f = draw();
  EXPECT_EQ(f.width(), GetParam().first);
  EXPECT_EQ(f.height(), GetParam().second);
  for (Vec2 centre : {Vec2(100, 50), Vec2(300, height() - 20)}) {
    for (float dx : {-4.5f, 0.5f, 4.5f}) {
      for (float dy : {-4.5f, 0.5f, 4.5f}) {
        EXPECT_EQ(f.at(centre.x + dx, centre.y + dy), kRed) << centre.x << "," << centre.y;
      }
    }
    for (Vec2 out : {Vec2(-6.5f, 0), Vec2(6.5f, 0), Vec2(0, -6.5f), Vec2(0, 6.5f)}) {
      EXPECT_EQ(f.at(centre.x + out.x, centre.y + out.y), kBackground);
    }
  }
}

TEST_P(DrawTest, RotationIsClockwise) {
  struct Case {
    float degrees;
    Vec2 blueAt;  // offset of the right half's centre after turning
  };
  const float d = 5 / std::numbers::sqrt2_v<float>;
  const Case cases[] = {{90, {0, -5}}, {-90, {0, 5}}, {180, {-5, 0}}, {45, {d, -d}}};
  for (const Case& c : cases) {
    scene_->removeAllChildren();
    auto s = add("halves.png", {200, 200});
    s->setRotation(c.degrees);
    Frame f = draw();
    EXPECT_EQ(f.at(200 + c.blueAt.x, 200 + c.blueAt.y), kBlue) << c.degrees;
    EXPECT_EQ(f.at(200 - c.blueAt.x, 200 - c.blueAt.y), kRed) << c.degrees;
  }
}

// A point in a rotated frame: `along` units in the direction `degrees`
// clockwise from +x, plus `across` units at a right angle to it (toward +y
// before turning).
Vec2 turned(Vec2 centre, float degrees, float along, float across) {
  float r = degrees * std::numbers::pi_v<float> / 180;
  Vec2 u(std::cos(r), -std::sin(r));
  Vec2 n(std::sin(r), std::cos(r));
  return centre + u * along + n * across;
}

TEST_P(DrawTest, StretchedChildOfRotatedParentIsARotatedRectangle) {
  // The child is 40 x 10 in its parent's space; the parent turns it by 30
  // degrees. Stretching after turning would give a sheared, wider shape.
  auto parent = engine::Node::create();
  parent->setPosition(400, 240);
  parent->setRotation(30);
  scene_->addChild(parent);
  auto child = add("red.png", {0, 0}, parent.get());
  child->setScaleX(4);
  Frame f = draw();
  const Vec2 c(400, 240);
  EXPECT_EQ(f.at(turned(c, 30, 18, 0).x, turned(c, 30, 18, 0).y), kRed);
  EXPECT_EQ(f.at(turned(c, 30, -18, 3).x, turned(c, 30, -18, 3).y), kRed);
  EXPECT_EQ(f.at(turned(c, 30, 0, 4).x, turned(c, 30, 0, 4).y), kRed);
  EXPECT_EQ(f.at(turned(c, 30, 0, 8).x, turned(c, 30, 0, 8).y), kBackground);
  EXPECT_EQ(f.at(turned(c, 30, 23, 0).x, turned(c, 30, 23, 0).y), kBackground);
  // 18 px to the right, level with the centre: 9 px off the turned axis.
  EXPECT_EQ(f.at(418, 240), kBackground);
}

TEST_P(DrawTest, RotatedChildOfStretchedParentIsSheared) {
  // The root layer stretches the design area non-uniformly; a turned piece
  // inside it becomes a parallelogram: local point (x, y) of the child lands
  // at (2 * (x cos45 + y sin45), -x sin45 + y cos45) from the centre.
  auto parent = engine::Node::create();
  parent->setPosition(400, 240);
  parent->setScaleX(2);
  scene_->addChild(parent);
  auto child = add("red.png", {0, 0}, parent.get());
  child->setRotation(45);
  Frame f = draw();
  const float k = std::numbers::sqrt2_v<float> / 2;
  auto world = [&](float x, float y) { return Vec2(400 + 2 * (x + y) * k, 240 + (y - x) * k); };
  for (Vec2 inside : {Vec2(4, 4), Vec2(-4, -4), Vec2(4, -4), Vec2(-4, 4), Vec2(0, 0)}) {
    Vec2 w = world(inside.x, inside.y);
    EXPECT_EQ(f.at(w.x, w.y), kRed) << inside.x << "," << inside.y;
  }
  for (Vec2 outside : {Vec2(7, 7), Vec2(-7, 0), Vec2(0, 7), Vec2(7, -7)}) {
    Vec2 w = world(outside.x, outside.y);
    EXPECT_EQ(f.at(w.x, w.y), kBackground) << outside.x << "," << outside.y;
  }
}

// Upright, turned (drawn straight into the software output) and a quarter
// turn (SDL's rectangles stay upright).
TEST_P(DrawTest, OpacityBlendsAndColourTints) {
  auto blend = [](int src, int dst, int alpha) {
    return (src * alpha + dst * (255 - alpha)) / 255;
  };
  Rgba halfRed{std::uint8_t(blend(255, 24, 128)), std::uint8_t(blend(0, 24, 128)),
               std::uint8_t(blend(0, 28, 128)), 255};
  Rgba quarterBlue{std::uint8_t(blend(0, 24, 64)), std::uint8_t(blend(0, 24, 64)),
                   std::uint8_t(blend(255, 28, 64)), 255};
  for (float degrees : {0.0f, 30.0f, 90.0f}) {
    SCOPED_TRACE(degrees);
    scene_->removeAllChildren();
    auto faded = add("red.png", {100, 100});
    faded->setOpacity(128);
    auto tinted = add("white.png", {200, 100});
    tinted->setColor({0, 255, 0});
    auto both = add("white.png", {300, 100});
    both->setColor({0, 0, 255});
    both->setOpacity(64);
    auto hidden = add("red.png", {400, 100});
    hidden->setOpacity(0);
    auto clearHalf = add("half_clear.png", {500, 100});
    for (engine::Node* n : {faded.get(), tinted.get(), both.get(), hidden.get(), clearHalf.get()})
      n->setRotation(degrees);
    Frame f = draw();
    EXPECT_PRED3(near, f.at(100.5f, 100.5f), halfRed, 3) << f.at(100.5f, 100.5f);
    EXPECT_EQ(f.at(200.5f, 100.5f), kGreen);
    EXPECT_PRED3(near, f.at(300.5f, 100.5f), quarterBlue, 3) << f.at(300.5f, 100.5f);
    EXPECT_EQ(f.at(400.5f, 100.5f), kBackground);
    const Vec2 clearSide = turned({500.5f, 100.5f}, degrees, -2.5f, 0);
    const Vec2 redSide = turned({500.5f, 100.5f}, degrees, 2.5f, 0);
    EXPECT_EQ(f.at(clearSide.x, clearSide.y), kBackground);  // transparent half
    EXPECT_EQ(f.at(redSide.x, redSide.y), kRed);
  }
}

TEST_P(DrawTest, InvisibleNodesHideTheirWholeSubtree) {
  auto hiddenParent = engine::Node::create();
  scene_->addChild(hiddenParent);
  add("red.png", {100, 100}, hiddenParent.get());
  hiddenParent->setVisible(false);
  auto hiddenSprite = add("red.png", {200, 100});
  add("blue.png", {0, 0}, hiddenSprite.get());
  hiddenSprite->setVisible(false);
  auto shown = add("blue.png", {300, 100});
  Frame f = draw();
  EXPECT_EQ(f.at(100.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(200.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(195.5f, 95.5f), kBackground);  // where the child would be
  EXPECT_EQ(f.at(300.5f, 100.5f), kBlue);

  hiddenParent->setVisible(true);
  f = draw();
  EXPECT_EQ(f.at(100.5f, 100.5f), kRed);
}

TEST_P(DrawTest, DrawOrderFollowsZThenInsertion) {
  // Same place, one sprite per case; the one listed last must show.
  add("red.png", {100, 100});
  add("blue.png", {100, 100});  // same z, added later: on top
  auto c = engine::Sprite::create("red.png");
  c->setPosition(200, 100);
  scene_->addChild(c, 1);  // higher z though added first
  add("blue.png", {200, 100});
  // Children below zero sit behind their parent's own picture.
  auto parent = add("red.png", {300, 100});
  auto behind = Sprite::create("blue.png");
  behind->setPosition(5, 5);
  parent->addChild(behind, -1);
  auto parent2 = add("red.png", {400, 100});
  auto front = Sprite::create("blue.png");
  front->setPosition(5, 5);
  parent2->addChild(front, 0);
  Frame f = draw();
  EXPECT_EQ(f.at(100.5f, 100.5f), kBlue);
  EXPECT_EQ(f.at(200.5f, 100.5f), kRed);
  EXPECT_EQ(f.at(300.5f, 100.5f), kRed);
  EXPECT_EQ(f.at(400.5f, 100.5f), kBlue);
}

TEST_P(DrawTest, LargePicturesStretchAndTurnWhole) {
  // A design-sized background with one colour per quarter, stretched over the
  // window the way the root layer does it, and a large turned panel.
  writePicture(dir_ + "/quarters.jpg", 800, 480, [](int x, int y) {
    if (y < 240) return x < 400 ? kRed : kGreen;
    return x < 400 ? kBlue : kWhite;
  });
  writeSolid(dir_ + "/panel.png", 700, 500, kRed);
  auto root = engine::Node::create();
  root->setScaleX(static_cast<float>(GetParam().first) / 800);
  root->setScaleY(height() / 480);
  scene_->addChild(root);
  add("quarters.jpg", {400, 240}, root.get());
  Frame f = draw();
  const float w = static_cast<float>(GetParam().first), h = height();
  EXPECT_PRED3(near, f.at(w * 0.25f, h * 0.75f), kRed, 12);
  EXPECT_PRED3(near, f.at(w * 0.75f, h * 0.75f), kGreen, 12);
  EXPECT_PRED3(near, f.at(w * 0.25f, h * 0.25f), kBlue, 12);
  EXPECT_PRED3(near, f.at(w * 0.75f, h * 0.25f), kWhite, 12);
  EXPECT_PRED3(near, f.at(1.5f, 1.5f), kBlue, 12);
  EXPECT_PRED3(near, f.at(w - 1.5f, h - 1.5f), kGreen, 12);

  scene_->removeAllChildren();
  auto panel = add("panel.png", {w / 2, h / 2});
  panel->setRotation(30);
  panel->setScale(1.2f);
  f = draw();
  const Vec2 c(w / 2, h / 2);
  for (auto [along, across] : {std::pair{0.f, 0.f}, std::pair{410.f, 0.f}, std::pair{-410.f, 0.f},
                               std::pair{0.f, 290.f}, std::pair{300.f, -200.f}}) {
    Vec2 in = turned(c, 30, along, across);
    if (in.x < 0 || in.y < 0 || in.x >= w || in.y >= h) continue;
    EXPECT_EQ(f.at(in.x, in.y), kRed) << along << "," << across;
  }
  for (auto [along, across] : {std::pair{430.f, 0.f}, std::pair{0.f, 310.f}}) {
    Vec2 out = turned(c, 30, along, across);
    if (out.x < 0 || out.y < 0 || out.x >= w || out.y >= h) continue;
    EXPECT_EQ(f.at(out.x, out.y), kBackground) << along << "," << across;
  }
}

TEST_P(DrawTest, ScreenshotIsTheLastDrawnFrame) {
  auto s = add("red.png", {100, 100});
  Frame f = draw();
  EXPECT_EQ(f.at(100.5f, 100.5f), kRed);
  // Changed but not drawn yet: the screenshot still shows the last frame.
  s->setVisible(false);
  f = grab(dir_);
  EXPECT_EQ(f.at(100.5f, 100.5f), kRed);
  EXPECT_FALSE(engine::Director::getInstance().saveScreenshot(dir_ + "/no/such/dir/x.png"));
}

// A frame is drawn when something drawn changed, and only then; what it
// shows is the same as if every frame were drawn.
TEST_P(DrawTest, OnlyFramesWithAChangeAreDrawn) {
  auto s = add("red.png", {100, 100});
  auto other = add("blue.png", {300, 100});
  auto drawn = [] { return engine::Director::getInstance().getRenderer()->framesRendered(); };
  app_->frames(1);
  const auto first = drawn();
  app_->frames(5);
  EXPECT_EQ(drawn(), first) << "an unchanged scene was drawn again";

  auto blueFrame = engine::SpriteFrame::createWithTexture(
      engine::TextureCache::getInstance().addImage("blue.png"));
  struct Case {
    const char* what;
    std::function<void()> change;
    bool redraws;
  };
  const Case cases[] = {
      {"the same position",
       [&] {
         s->setPosition({100, 100});
       },
       false},
      {"the same opacity, colour and scale",
       [&] {
         s->setOpacity(255);
         s->setColor({255, 255, 255});
         s->setScale(1);
         s->setVisible(true);
       },
       false},
      {"a move",
       [&] {
         s->setPosition({120, 100});
       },
       true},
      {"a turn", [&] { s->setRotation(45); }, true},
      {"a scale", [&] { s->setScaleY(2); }, true},
      {"hidden", [&] { other->setVisible(false); }, true},
      {"shown", [&] { other->setVisible(true); }, true},
      {"faded", [&] { s->setOpacity(100); }, true},
      {"tinted",
       [&] {
         s->setColor({0, 255, 0});
       },
       true},
      {"a picture of the same size", [&] { s->setSpriteFrame(blueFrame); }, true},
      {"a child added",
       [&] {
         add("white.png", {500, 100});
       },
       true},
      {"a child removed", [&] { other->removeFromParent(); }, true},
      {"the running scene again", [&] { engine::Director::getInstance().runWithScene(scene_); },
       false},
  };
  for (const Case& c : cases) {
    const auto before = drawn();
    c.change();
    app_->frames(1);
    EXPECT_EQ(drawn() - before, c.redraws ? 1u : 0u) << c.what;
    app_->frames(2);
    EXPECT_EQ(drawn() - before, c.redraws ? 1u : 0u) << c.what << ", frames after";
  }
  // The skipped frames left the last drawn picture in place.
  Frame f = grab(dir_);
  EXPECT_EQ(f.at(300.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(500.5f, 100.5f), kWhite);

  // An action draws every frame it runs, and nothing after it ended.
  s->runAction(engine::MoveTo::create(0.1f, {200, 200}));
  const auto before = drawn();
  app_->frames(30);
  EXPECT_GE(drawn() - before, 5u);
  EXPECT_LE(drawn() - before, 8u);
}

// Opaque pictures are drawn without blending; that must neither show
// through a faded one nor hide a single clear pixel.
TEST_P(DrawTest, OpaquePicturesStillFadeAndClearPixelsStayClear) {
  writeSolid(dir_ + "/solid.jpg", 10, 10, kWhite);
  writePicture(dir_ + "/one_clear.png", 10, 10,
               [](int x, int y) { return x == 4 && y == 4 ? kClear : kRed; });
  writePicture(dir_ + "/soft.png", 10, 10, [](int, int) { return Rgba{255, 0, 0, 254}; });
  struct Case {
    const char* file;
    bool opaque;
  };
  for (const Case& c : {Case{"solid.jpg", true}, Case{"red.png", true},
                        Case{"one_clear.png", false}, Case{"soft.png", false}}) {
    auto texture = engine::TextureCache::getInstance().addImage(c.file);
    ASSERT_TRUE(texture) << c.file;
    ASSERT_TRUE(engine::Director::getInstance().getRenderer()->realise(*texture->impl()));
    EXPECT_EQ(texture->impl()->opaque, c.opaque) << c.file;
  }
  add("blue.png", {100, 100});
  auto faded = add("solid.jpg", {100, 100});
  faded->setOpacity(128);
  add("one_clear.png", {300, 100});
  Frame f = draw();
  const Rgba mixed = f.at(100.5f, 100.5f);
  EXPECT_PRED3(near, mixed, (Rgba{128, 128, 255, 255}), 4) << mixed;
  // Pixel (4, 4) from the top-left of a picture centred on (300, 100).
  EXPECT_EQ(f.at(299.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(301.5f, 100.5f), kRed);
}

// The clear is left out when the first picture is opaque and covers the
// whole output; the frame before (all red, kept by the offscreen target)
// must never show through a picture that misses an edge or is faded.
TEST_P(DrawTest, TheClearIsSkippedOnlyUnderAWholeOpaqueCover) {
  const float w = static_cast<float>(GetParam().first);
  auto cover = add("red.png", {w / 2, height() / 2});
  cover->setScaleX(w / 10);
  cover->setScaleY(height() / 10);
  // Red at 128 over the clear colour.
  const Rgba faded{140, 12, 14, 255};
  struct Case {
    float shift;
    int opacity;
    Rgba left, right;  // at the left and right edges
  };
  for (Case c :
       {Case{0, 255, kRed, kRed}, Case{1, 255, kBackground, kRed}, Case{0, 255, kRed, kRed},
        Case{-1, 255, kRed, kBackground}, Case{0, 255, kRed, kRed}, Case{0, 128, faded, faded}}) {
    SCOPED_TRACE(testing::Message() << c.shift << " " << c.opacity);
    cover->setPosition(w / 2 + c.shift, height() / 2);
    cover->setOpacity(static_cast<std::uint8_t>(c.opacity));
    Frame f = draw();
    EXPECT_PRED3(near, f.at(0.5f, height() / 2), c.left, 3);
    EXPECT_PRED3(near, f.at(w - 0.5f, height() / 2), c.right, 3);
    EXPECT_PRED3(near, f.at(w / 2, height() - 0.5f), c.opacity == 255 ? kRed : faded, 3);
  }
}

// Quads wholly outside the output are skipped; one that reaches in by a
// pixel is not.
TEST_P(DrawTest, PicturesAtTheEdgesKeepTheirVisiblePart) {
  const float w = static_cast<float>(GetParam().first);
  add("red.png", {-4, 100});
  add("red.png", {w + 4, 100});
  add("red.png", {200, -4});
  add("red.png", {200, height() + 4});
  add("blue.png", {-50, -50});
  Frame f = draw();
  EXPECT_EQ(f.at(0.5f, 100.5f), kRed);
  EXPECT_EQ(f.at(w - 0.5f, 100.5f), kRed);
  EXPECT_EQ(f.at(200.5f, 0.5f), kRed);
  EXPECT_EQ(f.at(200.5f, height() - 0.5f), kRed);
  EXPECT_EQ(f.at(0.5f, 0.5f), kBackground);
}

// A scaled picture reaching past the output's edge is cut to its visible
// part before it is scaled (the software path scaled it whole): what shows
// must land where the whole picture would have put it.
TEST_P(DrawTest, ScaledPicturesCutAtTheEdgeKeepTheirPlace) {
  writePicture(dir_ + "/wide.png", 400, 20, [](int x, int) { return x < 200 ? kRed : kBlue; });
  struct Case {
    float scale, centreX;  // the red-blue border lands on the centre
  };
  for (Case c : {Case{0.5f, 40}, Case{3, 100}, Case{0.75f, 30}}) {
    scene_->removeAllChildren();
    auto s = add("wide.png", {c.centreX, 100});
    s->setScale(c.scale);
    Frame f = draw();
    const float right = c.centreX + 200 * c.scale;
    EXPECT_TRUE(near(f.at(0.5f, 100.5f), kRed)) << c.scale;
    EXPECT_TRUE(near(f.at(c.centreX - 1.5f, 100.5f), kRed)) << c.scale;
    EXPECT_TRUE(near(f.at(c.centreX + 1.5f, 100.5f), kBlue)) << c.scale;
    EXPECT_TRUE(near(f.at(right - 1.5f, 100.5f), kBlue)) << c.scale;
    EXPECT_EQ(f.at(right + 1.5f, 100.5f), kBackground) << c.scale;
  }
}

// A picture drawn upright at another size gets one scaled copy once the
// size is asked for again; a zoom in motion makes none and leaves no trail
// of copies behind.
TEST_P(DrawTest, ScaledCopiesFollowTheZoomWithoutPilingUp) {
  const engine::Renderer& renderer = *engine::Director::getInstance().getRenderer();
  auto s = add("halves.png", {200, 200});
  auto check = [&](std::size_t copies) {
    s->setPosition({s->getPositionX() + 0.3f, 200});
    Frame f = draw();
    EXPECT_EQ(renderer.scaledCopies(), copies) << s->getScale();
    // Inside by more than the half texel a magnified edge is blended over.
    const float x = s->getPositionX(), inside = 10 * s->getScale() - s->getScale() / 2 - 1;
    EXPECT_TRUE(near(f.at(x - inside, 200.5f), kRed)) << s->getScale();
    EXPECT_TRUE(near(f.at(x + inside, 200.5f), kBlue)) << s->getScale();
  };
  s->setScale(2.5f);
  check(0);
  check(1);
  check(1);
  for (int i = 1; i <= 6; ++i) {
    s->setScale(2.5f + 0.5f * static_cast<float>(i));
    check(0);
  }
  check(1);
  s->removeFromParent();
  draw();
  EXPECT_EQ(renderer.scaledCopies(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DrawTest,
                         ::testing::Values(std::make_pair(800, 480), std::make_pair(1280, 720)),
                         [](const auto& p) {
                           return std::to_string(p.param.first) + "x" +
                                  std::to_string(p.param.second);
                         });

}  // namespace
