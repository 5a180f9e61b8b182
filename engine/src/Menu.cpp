/*
 * Draws a button from up to three pictures and turns touches on a menu into calls of the button's
 * handler. A menu follows one finger at a time: trackedTouch_ holds its id, or -1 when idle, and
 * selectedItem_ holds the item that looks pressed. A touch is mapped into the menu's own space and
 * tested against its direct children, front to back. Beginning or moving the touch only changes
 * which picture shows; the handler runs on release, for the item then under the finger.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "TouchDispatch.h"
#include "engine/Director.h"

namespace engine {

// ---- MenuItem ----

MenuItem::MenuItem() {
  setAnchorPoint({0.5f, 0.5f});
}

Ref<MenuItem> MenuItem::create(std::string_view normal, std::string_view selected,
                               Handler handler) {
  auto item = make<MenuItem>();
  item->setNormalImage(normal);
  item->selected_image_ = Sprite::create(selected);
  item->selected_image_->setAnchorPoint({0, 0});
  item->addChild(item->selected_image_);
  item->handler_ = std::move(handler);
  item->updateImagesVisibility();
  return item;
}

Ref<MenuItem> MenuItem::create(std::string_view normal, std::string_view selected,
                               std::string_view disabled, Handler handler) {
  // The shorter create hides and shows two pictures; updateImagesVisibility has to run again below
  // so that the third also follows the item's state.
  auto item = create(normal, selected, std::move(handler));
  item->disabled_ = Sprite::create(disabled);
  item->disabled_->setAnchorPoint({0, 0});
  item->addChild(item->disabled_);
  item->updateImagesVisibility();
  return item;
}

void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Dropping the press here means an item that is enabled again comes back with its normal
  // picture.
  if (!enabled_) selected_ = false;
  updateImagesVisibility();
}

void MenuItem::setNormalImage(Ref<Sprite> image) {
  if (normal_) removeChild(normal_.get(), true);
  normal_ = std::move(image);
  if (normal_) {
    normal_->setAnchorPoint({0, 0});
    normal_->setPosition(0, 0);
    // The item's opacity is copied because setOpacity only reaches the pictures present when it is
    // called.
    normal_->setOpacity(getOpacity());
    // Below the pressed and disabled pictures, which are shown alone anyway.
    addChild(normal_, -1);
    // The item takes the size of its normal picture, or zero without one; the selected and
    // disabled pictures do not affect it.
    setContentSize(normal_->getContentSize());
  } else {
    setContentSize({});
  }
  updateImagesVisibility();
}

void MenuItem::setNormalImage(std::string_view fileName) {
  setNormalImage(Sprite::create(fileName));
}

void MenuItem::setOpacity(std::uint8_t o) {
  Node::setOpacity(o);
  for (Sprite* s : {normal_.get(), selected_image_.get(), disabled_.get()})
    if (s) s->setOpacity(o);
}

void MenuItem::selected() {
  if (!enabled_) return;
  selected_ = true;
  updateImagesVisibility();
}

void MenuItem::unselected() {
  selected_ = false;
  updateImagesVisibility();
}

void MenuItem::activate() {
  if (!enabled_ || !handler_) return;
  // The handler may remove this item (and its menu) from the tree.
  Ref<MenuItem> keep(this);
  handler_(this);
}

const std::string& MenuItem::getImageName() const {
  static const std::string none;
  return normal_ ? normal_->getImageName() : none;
}

void MenuItem::updateImagesVisibility() {
  // At most one picture ends up visible. The normal one is the fallback, so a disabled item
  // without a disabled picture still shows.
  Sprite* shown = normal_.get();
  if (!enabled_) {
    if (disabled_) shown = disabled_.get();
  } else if (selected_ && selected_image_) {
    shown = selected_image_.get();
  }
  for (Sprite* s : {normal_.get(), selected_image_.get(), disabled_.get()})
    if (s) s->setVisible(s == shown);
}

// The result is in the parent's space, like getBoundingBox. Where the frame's picture is larger
// than the content size, the area grows evenly on both sides: a box 80 wide with a picture 100
// wide gives sx = 10 and spans -10 to 90 before the transform.
Rect MenuItem::getTouchArea() const {
  const SpriteFrame* frame = normal_ ? normal_->getSpriteFrame().get() : nullptr;
  if (!frame) return getBoundingBox();
  const Size box = getContentSize(), picture = frame->getRect().size;
  const float sx = std::max(0.0f, picture.width - box.width) / 2;
  const float sy = std::max(0.0f, picture.height - box.height) / 2;
  if (sx == 0 && sy == 0) return getBoundingBox();
  const Affine m = nodeToParentTransform();
  const Vec2 corners[4] = {m.apply({-sx, -sy}), m.apply({box.width + sx, -sy}),
                           m.apply({-sx, box.height + sy}),
                           m.apply({box.width + sx, box.height + sy})};
  // A turned item gets the upright rectangle around its four corners, so the area is larger than
  // the picture itself.
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// ---- Menu ----

Menu::Menu() {
  setContentSize(Director::getInstance().getWinSize());
}

Ref<Menu> Menu::create() {
  return make<Menu>();
}

Ref<Menu> Menu::createWithArray(const std::vector<Ref<MenuItem>>& items) {
  auto menu = make<Menu>();
  for (const auto& item : items) menu->addChild(item);
  return menu;
}

MenuItem* Menu::itemForTouch(const Touch& t) const {
  const Affine toWorld = nodeToWorldTransform();
  // A menu scaled to nothing has no area (the inverse would fall back to
  // the identity and hit items at their unscaled places).
  if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return nullptr;
  // Items report their touch areas in the menu's space, so the touch must be brought there first.
  Vec2 p = toWorld.inverse().apply(t.getLocation());
  const auto& children = getChildren();
  // Topmost item first, where items overlap.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (item && item->isVisible() && item->isEnabled() && item->getTouchArea().containsPoint(p))
      return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch& t) {
  if (trackedTouch_ != -1 || !enabled_ || !isRunning() || !visibleChain(*this)) return false;
  MenuItem* item = itemForTouch(t);
  if (!item) return false;
  trackedTouch_ = t.getID();
  selectedItem_ = item;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch& t) {
  if (t.getID() != trackedTouch_) return;
  MenuItem* item = itemForTouch(t);
  // A finger that slides off leaves selectedItem_ null but stays tracked, so sliding onto an item
  // presses it again.
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::touchEnded(Touch& t) {
  if (t.getID() != trackedTouch_) return;
  // The press is cleared before any handler runs, so the menu is already idle if the handler
  // reaches back into it.
  trackedTouch_ = -1;
  Ref<MenuItem> pressed = std::move(selectedItem_);
  if (pressed) pressed->unselected();
  // Only a release over an item of a menu that would still take the touch
  // counts: a button switched off or hidden while pressed does not fire.
  if (!enabled_ || !isRunning() || !visibleChain(*this)) return;
  Ref<MenuItem> item(itemForTouch(t));
  if (!item) return;
  Ref<Menu> keep(this);
  item->activate();
}

void Menu::touchCancelled(Touch& t) {
  if (t.getID() != trackedTouch_) return;
  trackedTouch_ = -1;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset();
}

void Menu::onEnter() {
  Node::onEnter();
}

void Menu::onExit() {
  // A menu that leaves the scene with a finger on it forgets the press.
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset();
  trackedTouch_ = -1;
  Node::onExit();
}

}  // namespace engine
