#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

using engine::Director;
using engine::Layer;
using engine::make;
using engine::Menu;
using engine::MenuItem;
using engine::Ref;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {

using coretest::CoreTest;
using Log = std::vector<std::string>;

// A button with a 100 x 50 hit box and a logging handler, without picture
// files: create() with missing files gives empty pictures, and the normal one
// is replaced by a sized empty sprite.
Ref<MenuItem> handled(const std::string& name, Vec2 at, Log* log,
                      std::function<void(MenuItem*)> extra = {}) {
  auto item = MenuItem::create("no-such-button.png", "no-such-button.png",
                               [name, log, extra](MenuItem* it) {
                                 log->push_back("click " + name);
                                 if (extra) extra(it);
                               });
  auto picture = Sprite::create();
  picture->setContentSize({100, 50});
  item->setNormalImage(picture);
  item->setPosition(at);
  return item;
}

class Pad : public Layer {
 public:
  explicit Pad(Log* log) : log_(log) { setTouchEnabled(true); }
  void ccTouchesBegan(const std::vector<Touch*>& t) override {
    log_->push_back("layer began " + std::to_string(t.size()));
  }
  void ccTouchesEnded(const std::vector<Touch*>& t) override {
    log_->push_back("layer ended " + std::to_string(t.size()));
  }
  void ccTouchesCancelled(const std::vector<Touch*>& t) override {
    log_->push_back("layer cancelled " + std::to_string(t.size()));
  }

 private:
  Log* log_;
};

void tap(int id, Vec2 p) {
  Director::getInstance().touchesBegan({{id, p}});
  Director::getInstance().touchesEnded({{id, p}});
}

TEST(MenuItems, PicturesFollowEnabledAndPressedState) {
  auto item = MenuItem::create("none-n.png", "none-s.png", "none-d.png", nullptr);
  Sprite* normal = item->getNormalImage();
  Sprite* pressed = item->getSelectedImage();
  ASSERT_TRUE(normal && pressed);
  EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(item->getImageName(), "none-n.png");
  auto shown = [&] {
    std::string s;
    for (const auto& c : item->getChildren())
      if (c->isVisible()) s += static_cast<Sprite*>(c.get())->getImageName() + " ";
    return s;
  };
  EXPECT_EQ(shown(), "none-n.png ");
  item->selected();
  EXPECT_EQ(shown(), "none-s.png ");
  item->unselected();
  item->setEnabled(false);
  EXPECT_EQ(shown(), "none-d.png ");
  item->selected();  // a disabled item cannot be pressed
  EXPECT_FALSE(item->isSelected());

  // Without a disabled picture a disabled item shows its normal one.
  auto plain = MenuItem::create("none-n.png", "none-s.png", nullptr);
  plain->setEnabled(false);
  EXPECT_TRUE(plain->getNormalImage()->isVisible());
  EXPECT_FALSE(plain->getSelectedImage()->isVisible());

  // A new normal picture sets the size and keeps the pressed one.
  auto bigger = Sprite::create();
  bigger->setContentSize({120, 60});
  plain->setNormalImage(bigger);
  EXPECT_EQ(plain->getContentSize().width, 120);
  EXPECT_EQ(plain->getNormalImage(), bigger.get());
  EXPECT_EQ(plain->getSelectedImage()->getImageName(), "none-s.png");
  EXPECT_EQ(plain->getChildrenCount(), 2u);
  plain->setOpacity(0);
  EXPECT_EQ(bigger->getOpacity(), 0);
  EXPECT_EQ(plain->getSelectedImage()->getOpacity(), 0);
}

TEST_F(CoreTest, TapRunsHandlerOnReleaseAndTouchReachesNothingElse) {
  Log log;
  scene->addChild(make<Pad>(&log));
  auto item = handled("play", {400, 240}, &log);
  scene->addChild(Menu::create(item));
  auto& d = Director::getInstance();

  d.touchesBegan({{1, {420, 250}}});
  EXPECT_TRUE(item->isSelected());
  EXPECT_TRUE(log.empty());  // not before release
  d.touchesEnded({{1, {420, 250}}});
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(log, (Log{"click play"}));

  // Edge of the hit box counts; just beyond it goes to the layer.
  log.clear();
  tap(2, {450, 265});
  tap(3, {450.5f, 240});
  EXPECT_EQ(log, (Log{"click play", "layer began 1", "layer ended 1"}));
}

TEST_F(CoreTest, SlidingOffCancelsPressAndReleaseOffItemDoesNothing) {
  Log log;
  auto item = handled("play", {400, 240}, &log);
  scene->addChild(Menu::create(item));
  scene->addChild(make<Pad>(&log), -1);
  auto& d = Director::getInstance();
  d.touchesBegan({{1, {400, 240}}});
  d.touchesMoved({{1, {700, 240}}});
  EXPECT_FALSE(item->isSelected());
  d.touchesMoved({{1, {410, 240}}});
  EXPECT_TRUE(item->isSelected());
  d.touchesMoved({{1, {10, 10}}});
  d.touchesEnded({{1, {10, 10}}});
  // The menu kept the touch: the layer never saw it.
  EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, TopmostMenuTakesOverlappingTouchFirst) {
  Log log;
  auto below = handled("below", {400, 240}, &log);
  auto above = handled("above", {400, 240}, &log);
  auto screen = Layer::create();
  screen->addChild(Menu::create(below));
  scene->addChild(screen);
  // A menu added later to a sibling drawn on top, as an overlay does.
  auto overlay = engine::Node::create();
  overlay->addChild(Menu::create(above));
  scene->addChild(overlay);
  tap(1, {400, 240});
  EXPECT_EQ(log, (Log{"click above"}));

  // Hiding the overlay's parent hands the point back to the one beneath.
  log.clear();
  overlay->setVisible(false);
  tap(2, {400, 240});
  EXPECT_EQ(log, (Log{"click below"}));

  // Z-order beats insertion order.
  log.clear();
  overlay->setVisible(true);
  overlay->removeFromParent(false);
  scene->addChild(overlay, -5);
  tap(3, {400, 240});
  EXPECT_EQ(log, (Log{"click below"}));
}

TEST_F(CoreTest, DisabledOrHiddenItemsAndMenusPassTouchesThrough) {
  struct Case {
    const char* name;
    bool itemEnabled, itemVisible, menuEnabled, menuVisible;
  };
  const Case cases[] = {
      {"item disabled", false, true, true, true},
      {"item hidden", true, false, true, true},
      {"menu disabled", true, true, false, true},
      {"menu hidden", true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    auto layer = make<Pad>(&log);
    scene->addChild(layer);
    auto item = handled("x", {100, 100}, &log);
    auto menu = Menu::create(item);
    scene->addChild(menu);
    item->setEnabled(c.itemEnabled);
    item->setVisible(c.itemVisible);
    menu->setEnabled(c.menuEnabled);
    menu->setVisible(c.menuVisible);
    tap(1, {100, 100});
    EXPECT_EQ(log, (Log{"layer began 1", "layer ended 1"}));
    menu->removeFromParent();
    layer->removeFromParent();
  }
}

TEST_F(CoreTest, ItemsAreHitInTheMenusSpaceUnderAScaledRoot) {
  Log log;
  auto root = Layer::create();
  root->setScaleX(2);
  root->setScaleY(0.5f);
  scene->addChild(root);
  auto menu = Menu::create(handled("b", {100, 100}, &log));
  menu->setPosition(50, 0);
  root->addChild(menu);
  // Item box in menu space 50..150 x 75..125, in the root 100..200, in the
  // window 200..400 x 37.5..62.5.
  tap(1, {300, 40});
  tap(2, {90, 40});
  tap(3, {300, 70});
  EXPECT_EQ(log, (Log{"click b"}));
  // Squashed to nothing (as at the start of a pop-in): no area at all.
  root->setScaleY(0);
  tap(4, {300, 0});
  tap(5, {100, 100});  // where an unscaled menu would have it
  EXPECT_EQ(log, (Log{"click b"}));
}

TEST_F(CoreTest, HandlerMayRemoveItsMenuAndReleaseEverything) {
  Log log;
  Ref<engine::Node> screen = Layer::create();
  scene->addChild(screen);
  MenuItem* seen = nullptr;
  {
    auto item = handled("close", {100, 100}, &log, [&](MenuItem* it) {
      seen = it;
      screen->removeFromParent();
      screen.reset();  // the screen, its menu and the item lose their last owner
      // All still valid until the handler returns.
      EXPECT_TRUE(it->isRunning() == false);
      EXPECT_EQ(it->getParent()->getChildrenCount(), 1u);
    });
    screen->addChild(Menu::create(item));
  }
  tap(1, {100, 100});
  EXPECT_EQ(log, (Log{"click close"}));
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(CoreTest, ButtonDisabledWhilePressedDoesNotFire) {
  Log log;
  auto item = handled("buy", {100, 100}, &log);
  scene->addChild(Menu::create(item));
  auto& d = Director::getInstance();
  d.touchesBegan({{1, {100, 100}}});
  item->setEnabled(false);
  d.touchesEnded({{1, {100, 100}}});
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(item->isSelected());
}

TEST_F(CoreTest, MenuRemovedWhilePressedForgetsThePress) {
  Log log;
  auto item = handled("x", {100, 100}, &log);
  auto menu = Menu::create(item);
  scene->addChild(menu);
  auto& d = Director::getInstance();
  d.touchesBegan({{1, {100, 100}}});
  menu->removeFromParent();
  EXPECT_FALSE(item->isSelected());
  scene->addChild(menu);
  d.touchesEnded({{1, {100, 100}}});
  EXPECT_TRUE(log.empty());
  tap(2, {100, 100});  // and it takes new touches again
  EXPECT_EQ(log, (Log{"click x"}));
}

TEST_F(CoreTest, MenusAndLayersShareOneMultiTouchEvent) {
  Log log;
  scene->addChild(make<Pad>(&log));
  auto a = handled("a", {100, 100}, &log);
  auto b = handled("b", {300, 100}, &log);
  scene->addChild(Menu::create(a, b));
  auto& d = Director::getInstance();
  // One menu follows one finger: the second finger on it goes on to the layer.
  d.touchesBegan({{1, {100, 100}}, {2, {300, 100}}, {3, {600, 400}}});
  EXPECT_TRUE(a->isSelected());
  EXPECT_FALSE(b->isSelected());
  d.touchesEnded({{1, {100, 100}}, {2, {300, 100}}, {3, {600, 400}}});
  EXPECT_EQ(log, (Log{"layer began 2", "click a", "layer ended 2"}));
}

}  // namespace

namespace {

TEST_F(CoreTest, CancelledTouchFiresNoButtonAndTellsLayers) {
  Log log;
  struct CancelPad : Pad {
    using Pad::Pad;
    Log* out = nullptr;
    void ccTouchesCancelled(const std::vector<Touch*>& t) override {
      out->push_back("layer cancelled " + std::to_string(t.size()));
    }
  };
  auto pad = make<CancelPad>(&log);
  pad->out = &log;
  scene->addChild(pad);
  auto item = handled("x", {100, 100}, &log);
  scene->addChild(Menu::create(item));
  auto& d = Director::getInstance();
  d.touchesBegan({{1, {100, 100}}, {2, {500, 300}}});
  d.touchesCancelled({{1, {100, 100}}, {2, {500, 300}}});
  EXPECT_FALSE(item->isSelected());
  d.touchesEnded({{1, {100, 100}}, {2, {500, 300}}});  // already gone
  EXPECT_EQ(log, (Log{"layer began 1", "layer cancelled 1"}));
}

TEST_F(CoreTest, BlockedTouchesReachNobodyAndFingersAlreadyDownFireNothing) {
  Log log;
  auto& d = Director::getInstance();
  scene->addChild(make<Pad>(&log));
  // "go" asks for the block the way a screen switch does, from its handler.
  auto go = handled("go", {600, 240}, &log, [&d](MenuItem*) { d.setTouchesBlocked(true); });
  auto clear = handled("clear", {200, 240}, &log);
  scene->addChild(Menu::create(go));
  scene->addChild(Menu::create(clear));

  d.touchesBegan({{1, {200, 240}}});  // resting on "clear"
  d.touchesBegan({{2, {400, 400}}});  // on the layer
  tap(3, {600, 240});
  EXPECT_TRUE(d.areTouchesBlocked());
  d.touchesMoved({{2, {410, 400}}});
  d.touchesEnded({{1, {200, 240}}});
  EXPECT_FALSE(clear->isSelected());
  d.touchesEnded({{2, {410, 400}}});
  tap(4, {200, 240});
  tap(5, {400, 400});
  EXPECT_EQ(log, (Log{"layer began 1", "click go", "layer cancelled 1"}));

  // Both buttons let go in one set: the one after the blocking one is not run.
  d.setTouchesBlocked(false);
  log.clear();
  d.touchesBegan({{6, {600, 240}}, {7, {200, 240}}});
  d.touchesEnded({{6, {600, 240}}, {7, {200, 240}}});
  EXPECT_EQ(log, (Log{"click go"}));

  // Lifted: everything works again, and a new scene starts lifted.
  d.setTouchesBlocked(false);
  log.clear();
  tap(8, {200, 240});
  d.setTouchesBlocked(true);
  d.runWithScene(engine::Scene::create());
  EXPECT_FALSE(d.areTouchesBlocked());
  EXPECT_EQ(log, (Log{"click clear"}));
}

}  // namespace
