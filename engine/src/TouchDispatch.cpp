/*
 * A finger's path starts in began(), which offers it to the menus and then to the layers and
 * stores the takers in a Record. The other entry points look the records up by touch id, gather
 * them in a Scratch taken with enter(), and let follow() call the stored takers. Each enter()
 * needs its leave() once the calls to handlers are over, because the depth picks the buffers a
 * nested dispatch gets. After an end or a cancel follow() frees the records for reuse.
 */
#include "TouchDispatch.h"

#include <algorithm>

namespace engine {

bool visibleChain(const Node& node) {
  for (const Node* n = &node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// The walk starts at the parent, so the layer's own visible flag plays no part: a hidden layer
// under visible ancestors still passes.
bool acceptsTouches(const Layer& layer) {
  if (!layer.isTouchEnabled() || !layer.isRunning()) return false;
  for (const Node* n = layer.getParent(); n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

namespace {

// Appends menus and layers in draw order: children below z 0, the node,
// the rest. Nothing under a hidden node can take a touch.
void collect(Node* node, std::vector<Ref<Menu>>* menus, std::vector<Ref<Layer>>* layers) {
  const auto& children = node->getChildren();
  // The index carries over to the second loop, which relies on children being sorted by z: with
  // -2, 0 and 3 the first loop stops at 1 and the second takes the other two.
  std::size_t i = 0;
  if (node->isVisible())
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
      collect(children[i].get(), menus, layers);
  if (menus)
    if (auto* m = dynamic_cast<Menu*>(node)) menus->emplace_back(m);
  if (layers)
    if (auto* l = dynamic_cast<Layer*>(node); l && acceptsTouches(*l)) layers->emplace_back(l);
  if (node->isVisible())
    for (; i < children.size(); ++i) collect(children[i].get(), menus, layers);
}

void collectTopmostFirst(Node* root, std::vector<Ref<Menu>>* menus,
                         std::vector<Ref<Layer>>* layers) {
  if (menus) menus->clear();
  if (layers) layers->clear();
  // With no root both lists stay empty. follow() can still reach menus, which come from the
  // records, but no layers.
  if (!root) return;
  collect(root, menus, layers);
  if (menus) std::reverse(menus->begin(), menus->end());
  if (layers) std::reverse(layers->begin(), layers->end());
}

}  // namespace

TouchDispatch::Record* TouchDispatch::find(int id) {
  for (auto& r : records_)
    if (r->live && r->touch.getID() == id) return r.get();
  return nullptr;
}

TouchDispatch::Record* TouchDispatch::freeRecord() {
  for (auto& r : records_)
    if (!r->live) return r.get();
  // Records are held by pointer so that growing the vector leaves the Record* and Touch* in the
  // scratch buffers valid.
  records_.push_back(std::make_unique<Record>());
  return records_.back().get();
}

TouchDispatch::Scratch& TouchDispatch::enter() {
  // A handler can start another dispatch while its caller still uses its own Scratch&, so growing
  // this vector must not move the existing buffers.
  if (depth_ == scratch_.size()) scratch_.push_back(std::make_unique<Scratch>());
  Scratch& s = *scratch_[depth_++];
  s.records.clear();
  s.menus.clear();
  s.layers.clear();
  s.touches.clear();
  return s;
}

void TouchDispatch::release(Record& r) {
  r.live = false;
  r.menu.reset();
  r.layers.clear();
}

std::size_t TouchDispatch::activeTouches() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const auto& r) { return r->live; }));
}

void TouchDispatch::began(Node* root, const Points& points) {
  // A began for a finger that is still down means its end was lost: close it
  // first so no menu item stays pressed.
  {
    Points stale;
    for (const auto& [id, p] : points)
      if (find(id)) stale.emplace_back(id, p);
    if (!stale.empty()) {
      Scratch& s = enter();
      for (const auto& [id, p] : stale) s.records.push_back(find(id));
      follow(root, Phase::Cancelled, s);
      leave();
    }
  }

  // Tested after the stale pass, so a lost finger is cancelled even during a block. A new finger
  // gets no record then, and its later moves and end find nothing.
  if (blocked_) return;

  Scratch& s = enter();
  for (const auto& [id, p] : points) {
    Record* r = freeRecord();
    r->touch = Touch(id, p);
    // Must be set before the next freeRecord(), which would otherwise hand out this same record
    // again.
    r->live = true;
    s.records.push_back(r);
  }

  collectTopmostFirst(root, &s.menus, nullptr);
  for (Record* r : s.records) {
    for (auto& menu : s.menus) {
      if (menu->touchBegan(r->touch)) {
        r->menu = menu;
        break;
      }
    }
    if (!r->menu) s.touches.push_back(&r->touch);
  }

  if (!s.touches.empty()) {
    // Gathered after the menus have answered, so the list reflects what their handlers changed in
    // the tree.
    collectTopmostFirst(root, nullptr, &s.layers);
    for (auto& layer : s.layers) {
      // An earlier handler may have switched this one off or removed it.
      if (!acceptsTouches(*layer)) continue;
      // Noted before the call, so a cancel injected by the handler already finds this layer among
      // the finger's takers.
      for (Record* r : s.records)
        if (!r->menu) r->layers.push_back(layer);
      layer->ccTouchesBegan(s.touches);
    }
  }
  // Fingers nobody took are forgotten at once; their moves and ends are ignored.
  for (Record* r : s.records)
    if (!r->menu && r->layers.empty()) release(*r);
  leave();
}

void TouchDispatch::follow(Node* root, Phase phase, Scratch& s) {
  for (Record* r : s.records) {
    if (!r->menu) continue;
    // The local reference keeps the menu alive if its handler triggers a nested cancel that resets
    // r->menu.
    Ref<Menu> menu = r->menu;
    // Checked per finger: the button released first may be the one that
    // asked for the block.
    switch (blocked_ && phase == Phase::Ended ? Phase::Cancelled : phase) {
      case Phase::Moved:
        menu->touchMoved(r->touch);
        break;
      case Phase::Ended:
        menu->touchEnded(r->touch);
        break;
      case Phase::Cancelled:
        menu->touchCancelled(r->touch);
        break;
    }
  }

  bool anyLayer = false;
  for (Record* r : s.records) anyLayer = anyLayer || !r->layers.empty();
  // A drag on a button moves every frame; it need not walk the tree.
  if (anyLayer) collectTopmostFirst(root, nullptr, &s.layers);
  for (auto& layer : s.layers) {
    // Rebuilt for each layer: if finger 1 began on A and B but finger 2 on B alone, A gets one
    // touch and B gets both.
    s.touches.clear();
    for (Record* r : s.records)
      if (std::find(r->layers.begin(), r->layers.end(), layer) != r->layers.end())
        s.touches.push_back(&r->touch);
    if (s.touches.empty() || !acceptsTouches(*layer)) continue;
    switch (blocked_ && phase == Phase::Ended ? Phase::Cancelled : phase) {
      case Phase::Moved:
        layer->ccTouchesMoved(s.touches);
        break;
      case Phase::Ended:
        layer->ccTouchesEnded(s.touches);
        break;
      case Phase::Cancelled:
        layer->ccTouchesCancelled(s.touches);
        break;
    }
  }
  if (phase != Phase::Moved)
    for (Record* r : s.records) release(*r);
}

void TouchDispatch::moved(Node* root, const Points& points) {
  if (blocked_) return;
  Scratch& s = enter();
  for (const auto& [id, p] : points) {
    if (Record* r = find(id)) {
      r->touch.moveTo(p);
      s.records.push_back(r);
    }
  }
  if (!s.records.empty()) follow(root, Phase::Moved, s);
  leave();
}

void TouchDispatch::ended(Node* root, const Points& points) {
  // There is no early return for a block as in moved(): the takers must learn that the finger is
  // gone, and follow() turns the end into a cancel.
  Scratch& s = enter();
  for (const auto& [id, p] : points) {
    if (Record* r = find(id)) {
      if (r->touch.getLocation() != p) r->touch.moveTo(p);
      s.records.push_back(r);
    }
  }
  if (!s.records.empty()) follow(root, Phase::Ended, s);
  leave();
}

void TouchDispatch::cancelled(Node* root, const Points& points) {
  Scratch& s = enter();
  // The reported point is ignored; the touch keeps its last known location.
  for (const auto& [id, p] : points)
    if (Record* r = find(id)) s.records.push_back(r);
  if (!s.records.empty()) follow(root, Phase::Cancelled, s);
  leave();
}

void TouchDispatch::cancelAll(Node* root) {
  Scratch& s = enter();
  for (auto& r : records_)
    if (r->live) s.records.push_back(r.get());
  if (!s.records.empty()) follow(root, Phase::Cancelled, s);
  leave();
}

}  // namespace engine
