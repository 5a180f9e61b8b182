/*
 * Feeds finger events straight into the director and checks which layers receive them, in what
 * order and with which ids. Pad layers turn each delivery into a line of text in a log shared by
 * the test, so one comparison covers both content and order. Coordinates are passed along with a
 * finger id, and that id ties later moves and ends to the touch that began.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Scene.h"

using engine::Director;
using engine::Layer;
using engine::make;
using engine::Ref;
using engine::Touch;
using engine::Vec2;

namespace {

using coretest::CoreTest;

// Writes each delivery as "name phase id,id,..." into a shared log.
class Pad : public Layer {
 public:
  // The log is borrowed and must outlive the layer. Touches are enabled here, so a pad receives
  // them as soon as it is in the running scene.
  Pad(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
    setTouchEnabled(true);
  }
  void ccTouchesBegan(const std::vector<Touch*>& t) override { note("began", t); }
  void ccTouchesMoved(const std::vector<Touch*>& t) override { note("moved", t); }
  void ccTouchesEnded(const std::vector<Touch*>& t) override { note("ended", t); }
  void ccTouchesCancelled(const std::vector<Touch*>& t) override { note("cancelled", t); }
  // Touches of the latest delivery, as unowned pointers; tests read them right after the call that
  // delivered them.
  std::vector<Touch*> last;

 private:
  void note(const char* phase, const std::vector<Touch*>& t) {
    std::string line = name_ + " " + phase + " ";
    for (std::size_t i = 0; i < t.size(); ++i) {
      // The comma goes before each id but the first, so ids 1 and 2 read "1,2".
      if (i) line += ',';
      line += std::to_string(t[i]->getID());
    }
    log_->push_back(line);
    last = t;
  }
  std::string name_;
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

TEST_F(CoreTest, TwoFingerSetsTravelTogetherAndFollowTheirLayers) {
  Log log;
  auto pad = make<Pad>("pad", &log);
  scene->addChild(pad);
  auto& d = Director::getInstance();

  // Two fingers passed in one call arrive as one delivery, not two, which lets a layer measure the
  // gap between them.
  d.touchesBegan({{1, {100, 100}}, {2, {300, 100}}});
  ASSERT_EQ(pad->last.size(), 2u);
  EXPECT_FLOAT_EQ(pad->last[0]->getLocation().distance(pad->last[1]->getLocation()), 200);

  d.touchesMoved({{1, {90, 100}}, {2, {320, 100}}});
  ASSERT_EQ(pad->last.size(), 2u);
  EXPECT_EQ(pad->last[1]->getPreviousLocation(), Vec2(300, 100));
  // The previous location moves on with each event, while the start location stays where the
  // finger went down. After a single move both are still (300, 100).
  EXPECT_EQ(pad->last[1]->getStartLocation(), Vec2(300, 100));
  EXPECT_EQ(pad->last[1]->getLocation(), Vec2(320, 100));

  d.touchesMoved({{7, {0, 0}}});  // a finger nobody saw begin
  d.touchesEnded({{2, {320, 100}}});
  d.touchesMoved({{1, {80, 100}}});
  d.touchesEnded({{1, {80, 100}}});
  d.touchesEnded({{1, {80, 100}}});  // already ended
  // The unknown finger 7 and the second end of finger 1 leave no line. Ending finger 2 does not
  // disturb finger 1, which goes on alone.
  EXPECT_EQ(log,
            (Log{"pad began 1,2", "pad moved 1,2", "pad ended 2", "pad moved 1", "pad ended 1"}));
}

TEST_F(CoreTest, LayersGetTouchesTopmostFirstAndAllOfThemGetIt) {
  Log log;
  auto low = make<Pad>("low", &log);
  auto high = make<Pad>("high", &log);
  auto front = make<Pad>("front", &log);
  // The higher layer is added first, so z order and not insertion must decide. A child comes
  // before its parent, and no layer stops the touch from reaching those below.
  scene->addChild(high, 1);
  scene->addChild(low, 0);
  high->addChild(front);
  Director::getInstance().touchesBegan({{4, {1, 1}}});
  EXPECT_EQ(log, (Log{"front began 4", "high began 4", "low began 4"}));
  Director::getInstance().touchesEnded({{4, {1, 1}}});
}

// Three layers miss the press for different reasons: touch switched off, an invisible parent, and
// not being in the scene. The layer under the hidden parent is itself visible, so its ancestors
// have to be checked too.
TEST_F(CoreTest, LayerEligibilityIsCheckedAtEachDelivery) {
  Log log;
  auto& d = Director::getInstance();
  auto off = make<Pad>("off", &log);
  off->setTouchEnabled(false);
  auto hiddenParent = engine::Node::create();
  hiddenParent->setVisible(false);
  auto underHidden = make<Pad>("underHidden", &log);
  hiddenParent->addChild(underHidden);
  auto detached = make<Pad>("detached", &log);  // never in the scene
  auto on = make<Pad>("on", &log);
  // The casts give the list one element type; the Ref built in the loop shares ownership with the
  // local one.
  for (auto* n : {static_cast<engine::Node*>(off.get()), hiddenParent.get(),
                  static_cast<engine::Node*>(on.get())})
    scene->addChild(Ref<engine::Node>(n));
  d.touchesBegan({{1, {5, 5}}});
  EXPECT_EQ(log, (Log{"on began 1"}));

  // A layer switched on mid-touch did not see the finger begin: no moves.
  log.clear();
  off->setTouchEnabled(true);
  d.touchesMoved({{1, {6, 6}}});
  EXPECT_EQ(log, (Log{"on moved 1"}));

  // One switched off mid-touch gets nothing more.
  log.clear();
  on->setTouchEnabled(false);
  d.touchesEnded({{1, {6, 6}}});
  EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, LayerRemovedByAnotherLayersHandlerIsSkipped) {
  Log log;
  struct Remover : Pad {
    using Pad::Pad;
    Ref<Layer> victim;
    void ccTouchesBegan(const std::vector<Touch*>& t) override {
      // Log first, then drop the victim. The reference is empty afterwards, so the test sends just
      // one press.
      Pad::ccTouchesBegan(t);
      victim->removeFromParent();
      victim.reset();  // the tree and this were its only holders
    }
  };
  auto remover = make<Remover>("remover", &log);
  {
    auto victim = make<Pad>("victim", &log);
    remover->victim = victim;
    scene->addChild(victim);
  }
  // Added last at equal z, the remover is on top and handles the press before the victim's turn
  // comes. The victim is destroyed in the middle of that delivery and must not be called.
  scene->addChild(remover);
  Director::getInstance().touchesBegan({{1, {5, 5}}});
  Director::getInstance().touchesEnded({{1, {5, 5}}});
  EXPECT_EQ(log, (Log{"remover began 1", "remover ended 1"}));
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(CoreTest, RepeatedBeganForALiveFingerCancelsTheOldOne) {
  Log log;
  auto pad = make<Pad>("pad", &log);
  scene->addChild(pad);
  auto& d = Director::getInstance();
  d.touchesBegan({{3, {1, 1}}});
  // A second press with a live id closes the old touch with a cancel before the new one begins, so
  // a layer sees every began matched by an end or a cancel.
  d.touchesBegan({{3, {2, 2}}});
  d.touchesEnded({{3, {2, 2}}});
  EXPECT_EQ(log, (Log{"pad began 3", "pad cancelled 3", "pad began 3", "pad ended 3"}));
}

}  // namespace
