/*
 * Builds small node trees and checks child order, ownership, life-cycle hooks and what removal
 * does to timers and actions. Tests of plain structure need no scene; those about hooks or
 * callbacks attach nodes to the fixture's running scene, since entering and leaving it is what
 * triggers them. Probe nodes write their hooks to a shared log, so a single comparison checks both
 * which hooks ran and in what order.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"

using engine::make;
using engine::Node;
using engine::Ref;

namespace {

// Records its life-cycle hooks into a shared log.
class Probe : public Node {
 public:
  // The log is borrowed and must outlive the node.
  Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void onEnter() override {
    // The base call comes first and enters the children, so their lines precede this node's. The
    // exit hooks below log before calling the base, which puts the parent first.
    Node::onEnter();
    log_->push_back("enter " + name_);
  }
  void onExitTransitionDidStart() override {
    log_->push_back("exitStart " + name_);
    Node::onExitTransitionDidStart();
  }
  void onExit() override {
    log_->push_back("exit " + name_);
    Node::onExit();
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

using coretest::CoreTest;

std::vector<int> tagsOf(const Node& n) {
  std::vector<int> tags;
  for (const auto& c : n.getChildren()) tags.push_back(c->getTag());
  return tags;
}

TEST(Tree, ZOrderIsByZThenInsertion) {
  auto parent = Node::create();
  const std::pair<int, int> adds[] = {{0, 1}, {5, 2}, {-3, 3}, {0, 4}, {5, 5}, {-3, 6}, {2, 7}};
  for (auto [z, tag] : adds) parent->addChild(Node::create(), z, tag);
  // Sorted by z: -3 holds tags 3 and 6, 0 holds 1 and 4, 2 holds 7, and 5 holds 2 and 5. Equal z
  // keeps the order of adding.
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 6, 1, 4, 7, 2, 5}));
  EXPECT_EQ(parent->getChildByTag(7)->getLocalZOrder(), 2);
  EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST(Tree, AddChildKeepsTagUnlessGivenAndRefusesSecondParent) {
  auto a = Node::create();
  auto b = Node::create();
  auto child = Node::create();
  child->setTag(42);
  // Without a tag argument the tag set earlier survives; a default must not overwrite it.
  a->addChild(child, 1);
  EXPECT_EQ(child->getTag(), 42);
  EXPECT_EQ(child->getParent(), a.get());
  b->addChild(child);  // already parented: ignored
  EXPECT_EQ(child->getParent(), a.get());
  EXPECT_EQ(b->getChildrenCount(), 0u);
  child->addChild(a);  // would make a cycle: ignored
  EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST(Tree, ParentHoldsTheOnlyReference) {
  auto parent = Node::create();
  Node* raw = nullptr;
  {
    auto child = Node::create();
    raw = child.get();
    parent->addChild(child);
    // One reference is the local variable, the other the parent's. Leaving the scope drops the
    // first.
    EXPECT_EQ(raw->referenceCount(), 2);
  }
  EXPECT_EQ(raw->referenceCount(), 1);
  // Taken before the removal: the parent's reference is the last one, and without this the node
  // would be destroyed before the checks below.
  Ref<Node> held(raw);
  parent->removeChild(raw);
  EXPECT_EQ(held->referenceCount(), 1);
  EXPECT_EQ(held->getParent(), nullptr);
}

// Hooks reach the whole subtree when its top node joins or leaves the running scene. Entering goes
// from the deepest node up. Leaving takes two passes from the top down, and the first reaches
// every node before any of them exits.
TEST_F(CoreTest, EnterAndExitReachWholeSubtree) {
  std::vector<std::string> log;
  auto a = make<Probe>("a", &log);
  a->addChild(make<Probe>("b", &log));
  a->getChildren()[0]->addChild(make<Probe>("c", &log));
  EXPECT_TRUE(log.empty());  // not in the running scene yet

  scene->addChild(a);
  EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter b", "enter a"}));
  EXPECT_TRUE(a->getChildren()[0]->getChildren()[0]->isRunning());

  log.clear();
  a->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"exitStart a", "exitStart b", "exitStart c", "exit a",
                                           "exit b", "exit c"}));
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(a->getChildren()[0]->getChildren()[0]->isRunning());

  // A detached subtree removed again sees no hooks.
  log.clear();
  auto loose = make<Probe>("loose", &log);
  auto holder = Node::create();
  holder->addChild(loose);
  holder->removeAllChildren();
  EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, RemovalWithCleanupCancelsTimersAndActionsOfDescendants) {
  auto a = Node::create();
  auto b = Node::create();
  a->addChild(b);
  scene->addChild(a);
  int fired = 0;
  b->schedule(
      "tick", [&] { ++fired; }, 0);
  b->scheduleUpdate();
  b->runAction(engine::MoveTo::create(1, {10, 10}));

  Ref<Node> keepA = a;
  // Cleanup must reach the child, which owns the timer, the update and the action, although its
  // parent is the node being removed.
  a->removeFromParent(true);
  EXPECT_FALSE(b->isScheduled("tick"));
  EXPECT_FALSE(b->isUpdateScheduled());
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
  scene->addChild(a);
  // Going back into the scene tells cancelled from merely paused. A surviving action would have
  // moved the node by 0.5 in 3 frames, and a surviving timer would have fired.
  frames(3);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(b->getPosition(), engine::Vec2(0, 0));
}

TEST_F(CoreTest, RemovalWithoutCleanupPausesAndResumesOnReentry) {
  auto a = Node::create();
  scene->addChild(a);
  int fired = 0;
  a->schedule(
      "tick", [&] { ++fired; }, 0);
  frames(2);
  EXPECT_EQ(fired, 2);

  // Without cleanup the timer keeps its key but stops firing while the node is outside the scene.
  // The local reference keeps the node alive in the meantime.
  a->removeFromParent(false);
  frames(2);
  EXPECT_EQ(fired, 2);  // off the scene: held, not cancelled
  EXPECT_TRUE(a->isScheduled("tick"));

  scene->addChild(a);
  frames(1);
  EXPECT_EQ(fired, 3);
}

TEST_F(CoreTest, RemoveAllChildrenExitsEachAndEmptiesTheList) {
  std::vector<std::string> log;
  for (const char* n : {"x", "y"}) scene->addChild(make<Probe>(n, &log));
  // Drop the two enter lines so that the log holds removal hooks alone.
  log.clear();
  scene->removeAllChildren();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Siblings are removed one after the other: x finishes both exit hooks before y starts, unlike
  // the nodes of a single subtree.
  EXPECT_EQ(log, (std::vector<std::string>{"exitStart x", "exit x", "exitStart y", "exit y"}));
}

TEST_F(CoreTest, RemoveChildByTagRemovesFirstMatch) {
  auto a = Node::create();
  auto b = Node::create();
  scene->addChild(a, 0, 5);
  scene->addChild(b, 0, 5);
  // Both children have tag 5 and equal z, so the one added first is found and removed, and the
  // other stays.
  scene->removeChildByTag(5);
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren()[0], b.get());
  scene->removeChildByTag(77);  // no such tag
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
