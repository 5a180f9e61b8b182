/*
 * Keeps the scene tree: each node owns its children through references, sorted by z, while
 * children point back with a plain pointer that must be cleared on removal. Setters mark the scene
 * changed and, where geometry is involved, the cached transform dirty; it is rebuilt when next
 * asked for, and world transforms multiply the chain up to the root. Timers and actions live in
 * entries shared with the Director's scheduler. A node ends one by marking it dead and dropping it
 * from its own list, leaving the scheduler to sweep its lists later.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DirectorState.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PortableMath.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
  // The scheduler's lists may still hold these entries until the next sweep.
  for (auto& t : timers_) {
    t->dead = true;
    t->target = nullptr;
  }
  if (updateEntry_) {
    updateEntry_->dead = true;
    updateEntry_->target = nullptr;
  }
  for (auto& a : actions_) {
    a->dead = true;
    a->target = nullptr;
    a->action->stop();
  }
  // A child may outlive this node through another reference, and must not keep a pointer to it.
  for (auto& c : children_) c->parent_ = nullptr;
}

Ref<Node> Node::create() {
  return make<Node>();
}

// ---- tree ----

void Node::addChild(Ref<Node> child) {
  if (!child) return;
  // Read before the call, since moving child into the argument could otherwise happen first and
  // leave nothing to read.
  int z = child->localZ_;
  addChild(std::move(child), z);
}

void Node::addChild(Ref<Node> child, int localZ) {
  if (!child) return;
  int tag = child->tag_;
  addChild(std::move(child), localZ, tag);
}

// A child must be detached before it can be added elsewhere. The walk up from this node also
// catches adding a node to itself. With siblings at z 0, 0 and 1, a new child at z 0 goes in
// third, before the 1.
void Node::addChild(Ref<Node> child, int localZ, int tag) {
  if (!child) return;
  if (child->parent_) {
    logLine("addChild: the node already has a parent; ignored");
    return;
  }
  for (const Node* n = this; n; n = n->parent_) {
    if (n == child.get()) {
      logLine("addChild: a node cannot become its own descendant; ignored");
      return;
    }
  }
  child->localZ_ = localZ;
  child->tag_ = tag;
  child->parent_ = this;
  // After every sibling of the same or a lower z: insertion order within a z.
  auto at = std::upper_bound(children_.begin(), children_.end(), localZ,
                             [](int z, const Ref<Node>& c) { return z < c->localZ_; });
  Node* raw = child.get();
  children_.insert(at, std::move(child));
  markDrawnStateChanged();
  // Under a node that is not running the child waits, and enters when this node's onEnter walks
  // its children.
  if (running_) raw->enterTree();
}

void Node::enterTree() {
  onEnter();
}

void Node::exitTree() {
  // The whole subtree hears that the exit has begun before any node in it gets onExit.
  onExitTransitionDidStart();
  onExit();
}

void Node::removeFromParent(bool cleanupToo) {
  if (parent_) parent_->removeChild(this, cleanupToo);
}

void Node::removeChild(Node* child, bool cleanupToo) {
  if (!child || child->parent_ != this) return;
  // The list may hold the last reference, and the hooks, the cleanup and the lines after them
  // still need the child. Hooks run while parent_ is still set, so they can look up the tree.
  Ref<Node> keep(child);
  if (child->running_) child->exitTree();
  if (cleanupToo) child->cleanup();
  // An exit hook may already have detached it.
  if (child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), keep);
  child->parent_ = nullptr;
  // The child is missing from the list when an exit hook removes it while removeAllChildren has
  // the list swapped out.
  if (it != children_.end()) children_.erase(it);
  markDrawnStateChanged();
}

void Node::removeChildByTag(int tag, bool cleanupToo) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupToo);
}

void Node::removeAllChildren(bool cleanupToo) {
  std::vector<Ref<Node>> gone;
  // Emptying the list first keeps the loop steady: a child added by a hook lands in the new list
  // and is not removed here.
  gone.swap(children_);
  if (!gone.empty()) markDrawnStateChanged();
  for (auto& c : gone) {
    if (c->running_) c->exitTree();
    if (cleanupToo) c->cleanup();
    c->parent_ = nullptr;
  }
}

// Looks at direct children only; where tags repeat, the one with the lowest z wins, then the one
// added first.
Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

// ---- properties ----

void Node::markDrawnStateChanged() {
  Director::getInstance().markSceneChanged();
}

void Node::markTransformDirty() {
  transformDirty_ = true;
  markDrawnStateChanged();
}

// Setting a value a node already has changes nothing on screen; actions and
// per-frame updates do that all the time (a camera resting on its target).
void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  markTransformDirty();
}

void Node::setScale(float s) {
  if (s == scaleX_ && s == scaleY_) return;
  scaleX_ = scaleY_ = s;
  markTransformDirty();
}

void Node::setScaleX(float s) {
  if (s == scaleX_) return;
  scaleX_ = s;
  markTransformDirty();
}

void Node::setScaleY(float s) {
  if (s == scaleY_) return;
  scaleY_ = s;
  markTransformDirty();
}

void Node::setRotation(float degreesClockwise) {
  if (degreesClockwise == rotation_) return;
  rotation_ = degreesClockwise;
  markTransformDirty();
}

void Node::setContentSize(Size s) {
  if (s == contentSize_) return;
  contentSize_ = s;
  markTransformDirty();
}

void Node::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  markDrawnStateChanged();
}

void Node::setOpacity(std::uint8_t o) {
  if (o == opacity_) return;
  opacity_ = o;
  markDrawnStateChanged();
}

void Node::setColor(Color3 c) {
  if (c == color_) return;
  color_ = c;
  markDrawnStateChanged();
}

void Node::setEdge(Edge edge) {
  if (edge == edge_) return;
  edge_ = edge;
  markTransformDirty();
}

// The cached matrix serves until a setter marks it dirty. A node tied to an edge also depends on
// the view, so it is rebuilt when the view layout differs from the one recorded in edgeLayout_.
Affine Node::nodeToParentTransform() const {
  const Director& director = Director::getInstance();
  if (!transformDirty_ && (edge_ == Edge::None || edgeLayout_ == director.getViewLayout()))
    return toParent_;
  // T(position) * R(-rotation) * S(scale) * T(-anchor * size); a clockwise
  // angle is a negative one in the y-up plane.
  // The arm's turn places the bottle, so this feeds the physics too.
  const float r = rotation_ * std::numbers::pi_v<float> / 180;
  float sn = 0, cs = 1;
  pmath::sincos(r, sn, cs);
  Affine m;
  // At 90 degrees and scale 1, sn is 1 and cs is 0, so the point (1, 0) goes to (0, -1): a
  // clockwise turn with y up.
  m.a = cs * scaleX_;
  m.b = -sn * scaleX_;
  m.c = sn * scaleY_;
  m.d = cs * scaleY_;
  float ax = anchor_.x * contentSize_.width;
  float ay = anchor_.y * contentSize_.height;
  // Puts the anchor, not the lower left corner, at the position. An unturned, unscaled 100 by 50
  // node anchored at its middle and placed at (200, 100) gets tx = 150 and ty = 75.
  m.tx = position_.x - (m.a * ax + m.c * ay);
  m.ty = position_.y - (m.b * ax + m.d * ay);
  if (edge_ != Edge::None) {
    const Rect view = director.getVisibleRect();
    const Size design = director.getWinSize();
    // Shifts the node by the gap between the design area and the visible one. With a design 960
    // wide and a view from -80 to 1040, a left node moves by -80 and a right one by 80.
    m.tx += edge_ == Edge::Left ? view.getMinX() : view.getMaxX() - design.width;
    edgeLayout_ = director.getViewLayout();
  }
  toParent_ = m;
  transformDirty_ = false;
  return m;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  // Each parent multiplies from the left, so a point passes through the node's own transform first
  // and the root's last.
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return nodeToWorldTransform().inverse().apply(worldPoint);
}

// The box is in the parent's space and covers this node's content size only, not its children. All
// four corners are compared because a turn or a negative scale can make any of them the extreme.
Rect Node::getBoundingBox() const {
  Affine m = nodeToParentTransform();
  const Vec2 corners[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}),
                           m.apply({0, contentSize_.height}),
                           m.apply({contentSize_.width, contentSize_.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- life cycle ----

void Node::onEnter() {
  // Set before the walk, so a child added by a hook enters through addChild at once. The running_
  // check below keeps a child that was taken out and put back from entering twice.
  running_ = true;
  // A hook may add or remove siblings; walk a snapshot.
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExitTransitionDidStart() {
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
  // Cleared last, so children leave while their parent still counts as running.
  running_ = false;
}

// Ends timers and actions in the whole subtree. Removing a child without cleanup skips this, and
// its entries stay registered.
void Node::cleanup() {
  unscheduleAllCallbacks();
  stopAllActions();
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids) c->cleanup();
}

// ---- timers ----

namespace {
Scheduler& scheduler() {
  return Director::getInstance().state().scheduler;
}
}  // namespace

// A key names one timer per node. Scheduling it again reuses the entry with the new callback and
// interval instead of adding a second one, and turns a one-shot timer back into a repeating one.
void Node::schedule(std::string_view key, Callback fn, float interval) {
  for (auto& t : timers_) {
    if (t->key == key) {
      t->interval = Scheduler::toSeconds(interval);
      t->once = false;
      t->fn = std::move(fn);
      // Marks that the entry was set anew from within its own callback.
      if (t->firing) t->replaced = true;
      return;
    }
  }
  auto t = make<TimerEntry>();
  t->target = this;
  t->key = key;
  t->fn = std::move(fn);
  t->interval = Scheduler::toSeconds(interval);
  timers_.push_back(t);
  scheduler().addTimer(std::move(t));
}

// The flag has to be set after schedule, which clears it.
void Node::scheduleOnce(std::string_view key, Callback fn, float delay) {
  schedule(key, std::move(fn), delay);
  for (auto& t : timers_)
    if (t->key == key) t->once = true;
}

void Node::unschedule(std::string_view key) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [key](const Ref<TimerEntry>& t) { return t->key == key; });
  if (it == timers_.end()) return;
  (*it)->dead = true;
  timers_.erase(it);
  // The scheduler still holds the dead entry; this tells it there is something to sweep.
  scheduler().markDirty();
}

bool Node::isScheduled(std::string_view key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [key](const Ref<TimerEntry>& t) { return t->key == key; });
}

void Node::unscheduleAllCallbacks() {
  if (timers_.empty() && !updateEntry_) return;
  for (auto& t : timers_) t->dead = true;
  timers_.clear();
  unscheduleUpdate();
  scheduler().markDirty();
}

void Node::scheduleUpdate() {
  if (updateEntry_) return;
  updateEntry_ = make<TimerEntry>();
  updateEntry_->target = this;
  scheduler().addUpdate(updateEntry_);
}

void Node::unscheduleUpdate() {
  if (!updateEntry_) return;
  updateEntry_->dead = true;
  updateEntry_.reset();
  scheduler().markDirty();
}

bool Node::isUpdateScheduled() const {
  return static_cast<bool>(updateEntry_);
}

void Node::update(float) {}

// ---- actions ----

void Node::runAction(Ref<Action> action) {
  if (!action) return;
  auto e = make<ActionEntry>();
  e->target = this;
  e->action = action;
  // The entry is in both lists before the action starts, so an action stopped during its own start
  // can be found by stopAction.
  actions_.push_back(e);
  scheduler().addAction(std::move(e));
  action->startWithTarget(this);
}

void Node::stopAllActions() {
  if (actions_.empty()) return;
  // stop() of an action may not reach back into this list, but take it out
  // first anyway so the node is consistent while they stop.
  std::vector<Ref<ActionEntry>> gone;
  gone.swap(actions_);
  for (auto& e : gone) {
    e->dead = true;
    e->action->stop();
  }
  scheduler().markDirty();
}

void Node::stopAction(Action* action) {
  auto it = std::find_if(actions_.begin(), actions_.end(),
                         [action](const Ref<ActionEntry>& e) { return e->action == action; });
  if (it == actions_.end()) return;
  // This reference keeps the entry and its action alive after the erase, until stop has returned.
  Ref<ActionEntry> e = *it;
  actions_.erase(it);
  e->dead = true;
  e->action->stop();
  scheduler().markDirty();
}

std::size_t Node::getNumberOfRunningActions() const {
  return actions_.size();
}

void Node::draw(RenderContext&, const Affine&) {}

}  // namespace engine
