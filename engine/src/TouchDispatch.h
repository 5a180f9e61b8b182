#pragma once
// Internal: routes touches to menus first and then to touch-enabled layers,
// and remembers who took each finger so moves and ends follow it.

#include <memory>
#include <utility>
#include <vector>

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace engine {

class TouchDispatch {
 public:
  using Points = std::vector<std::pair<int, Vec2>>;

  void began(Node* root, const Points& points);
  void moved(Node* root, const Points& points);
  void ended(Node* root, const Points& points);
  void cancelled(Node* root, const Points& points);
  // Cancels every finger still down (the scene is being replaced).
  void cancelAll(Node* root);
  std::size_t activeTouches() const;
  // See Director::setTouchesBlocked.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool isBlocked() const { return blocked_; }

 private:
  struct Record {
    Touch touch{-1, {}};
    bool live = false;
    Ref<Menu> menu;                  // the menu that took it, if any
    std::vector<Ref<Layer>> layers;  // the layers that got its began
  };
  // Per nesting level, so a handler that injects touches does not clobber
  // the buffers of the dispatch that called it.
  struct Scratch {
    std::vector<Record*> records;
    std::vector<Ref<Menu>> menus;
    std::vector<Ref<Layer>> layers;
    std::vector<Touch*> touches;
  };
  enum class Phase { Moved, Ended, Cancelled };

  Record* find(int id);
  Record* freeRecord();
  Scratch& enter();
  void leave() { --depth_; }
  void release(Record& r);
  void follow(Node* root, Phase phase, Scratch& s);

  std::vector<std::unique_ptr<Record>> records_;
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::size_t depth_ = 0;
  bool blocked_ = false;
};

// True when the node and every ancestor are visible.
bool visibleChain(const Node& node);
// True when a layer may get touches now.
bool acceptsTouches(const Layer& layer);

}  // namespace engine
