#pragma once
// The scene-graph node: transform, tree, per-node timers and actions.
//
// Transform: a node is drawn at `position` in its parent's space; its own
// space has its origin at the bottom-left of its content box, and the anchor
// point (fraction of the content size, default (0.5, 0.5) for sprites and
// (0, 0) for layers and plain nodes) is the pivot of scale and rotation and the
// point that sits on `position`. Rotation is in degrees, clockwise positive.
// node-to-parent = T(position) * R(-rotation) * S(scaleX, scaleY) * T(-anchor*size)
//
// Ownership: a parent holds a Ref to each child. removeFromParent(cleanup)
// detaches; with cleanup the node's (and its descendants') timers and actions
// are cancelled and exit hooks run. A node removed inside one of its own
// call-backs stays alive until that call-back returns (the caller holds a Ref).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Scheduler;
struct TimerEntry;
struct ActionEntry;

class Node : public RefCounted {
 public:
  Node();
  ~Node() override;

  static Ref<Node> create();

  // ---- tree ----
  // Children draw in insertion order within the same local z; a lower z draws
  // first, and children below z 0 draw before their parent's own content.
  // getChildren() is kept in that order. Adding a child that already has a
  // parent (or one of this node's ancestors) is a programming error: it is
  // logged and ignored.
  virtual void addChild(Ref<Node> child);
  virtual void addChild(Ref<Node> child, int localZ);
  virtual void addChild(Ref<Node> child, int localZ, int tag);
  void removeFromParent(bool cleanup = true);
  // Safe while iterating the children inside a call-back of one of them.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  Node* getParent() const { return parent_; }
  const std::vector<Ref<Node>>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByTag(int tag) const;
  // The first child that is a T, or null.
  template <class T>
  T* getChildOfType() const {
    for (const auto& child : children_)
      if (auto* found = dynamic_cast<T*>(child.get())) return found;
    return nullptr;
  }
  int getLocalZOrder() const { return localZ_; }

  // ---- properties ----
  // A node laid out at an edge of the design area follows that edge of the
  // screen's view when the view is wider than the design (its position
  // stays as set; the drawn place moves by the width beside the design
  // area). Meant for nodes whose parent's space is the design area's (a
  // screen, a full-screen overlay, a menu at (0, 0) on one).
  enum class Edge : std::int8_t { None = 0, Left = -1, Right = 1 };
  void setEdge(Edge edge);
  Edge getEdge() const { return edge_; }
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  void setScale(float s);
  void setScaleX(float s);
  void setScaleY(float s);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  virtual void setVisible(bool v);
  bool isVisible() const { return visible_; }
  virtual void setOpacity(std::uint8_t o);
  std::uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3 c);
  Color3 getColor() const { return color_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }

  // The content box in the parent's space (axis-aligned bounds of the
  // transformed box).
  Rect getBoundingBox() const;
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;  // up to the root of the tree
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;

  // ---- life cycle ----
  // True while the node is in the running scene's tree.
  bool isRunning() const { return running_; }
  // When the node joins the running scene.
  virtual void onEnter();
  // When the node is about to leave the running scene (before onExit).
  virtual void onExitTransitionDidStart();
  // When the node leaves the running scene.
  virtual void onExit();
  // Cancels timers and actions of this node and all descendants.
  virtual void cleanup();

  // ---- timers ----
  // Timers belong to the node and are identified by `key`. Scheduling a key
  // that is already scheduled replaces its interval (and call-back) and keeps
  // its elapsed time. A timer fires at most once per frame; one set during a
  // frame is first counted in the next. Timers only run while the node is
  // running and the director is not paused.
  using Callback = std::function<void()>;
  // Every `interval` seconds until unscheduled (interval 0: every frame).
  void schedule(std::string_view key, Callback fn, float interval);
  // Once, after `delay` seconds.
  void scheduleOnce(std::string_view key, Callback fn, float delay);
  void unschedule(std::string_view key);
  bool isScheduled(std::string_view key) const;
  // Cancels every timer of this node, including the per-frame update.
  void unscheduleAllCallbacks();
  // Calls update(dt) every frame until unscheduleUpdate().
  void scheduleUpdate();
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  // The per-frame hook; dt is the frame interval in seconds.
  virtual void update(float dt);

  // ---- actions ----
  void runAction(Ref<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  std::size_t getNumberOfRunningActions() const;

  // ---- drawing ----
  // Draws this node's own content with the given node-to-world transform.
  // Children are drawn by the renderer; overriders draw only themselves.
  virtual void draw(class RenderContext& ctx, const Affine& toWorld);

 protected:
  // Notifies subclasses (labels, sprites) that the transform is no longer cached.
  void markTransformDirty();
  // Whatever a node draws changed in a way the setters here cannot see (a new
  // picture of the same size): the next frame is drawn again. Every setter
  // of this class that changes a value calls it already.
  static void markDrawnStateChanged();

 private:
  friend class Scheduler;
  friend class Director;
  void setParent(Node* p) { parent_ = p; }
  void enterTree();
  void exitTree();

  Node* parent_ = nullptr;
  std::vector<Ref<Node>> children_;
  // Shared with the scheduler's frame lists, which keep an entry alive until
  // it is swept, so cancelling one inside its own call-back is safe.
  std::vector<Ref<TimerEntry>> timers_;
  Ref<TimerEntry> updateEntry_;
  std::vector<Ref<ActionEntry>> actions_;
  mutable Affine toParent_;
  mutable bool transformDirty_ = true;
  Edge edge_ = Edge::None;
  // The view's layout the cached transform of an edge node was made for.
  mutable std::uint32_t edgeLayout_ = 0;
  int localZ_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  bool running_ = false;
  std::uint8_t opacity_ = 255;
  Color3 color_;
  int tag_ = -1;
  Size contentSize_;
};

}  // namespace engine
