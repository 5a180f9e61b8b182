#pragma once
// Menus of picture buttons.
//
// Touch rule: every touch is first offered to the running menus, topmost
// (drawn last) first. A menu takes a touch that begins on one of its enabled,
// visible items (hit area: the item's bounding box) when the menu and all its
// ancestors are visible and enabled; the touch then reaches nothing else. The
// item shows its pressed picture while the finger is on it and its call-back
// runs when the finger is lifted over it.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Handler = std::function<void(MenuItem*)>;

  // Normal and pressed pictures (files); the disabled picture is optional.
  static Ref<MenuItem> create(std::string_view normal, std::string_view selected, Handler handler);
  static Ref<MenuItem> create(std::string_view normal, std::string_view selected,
                              std::string_view disabled, Handler handler);
  MenuItem();

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  // Replaces the normal picture (the pressed one stays).
  void setNormalImage(Ref<Sprite> image);
  void setNormalImage(std::string_view fileName);
  Sprite* getNormalImage() const { return normal_.get(); }
  Sprite* getSelectedImage() const { return selected_image_.get(); }
  void setOpacity(std::uint8_t o) override;

  // Called by the menu.
  void selected();
  void unselected();
  void activate();

  // Picture name of the normal image, for diagnostics.
  const std::string& getImageName() const;
  // Where a touch takes the item, in its parent's space: its box, and the
  // whole of a picture drawn wider than its box (a full-screen catcher on a
  // screen wider than the design area).
  Rect getTouchArea() const;

 private:
  void updateImagesVisibility();
  Ref<Sprite> normal_;
  Ref<Sprite> selected_image_;
  Ref<Sprite> disabled_;
  Handler handler_;
  bool enabled_ = true;
  bool selected_ = false;
};

class Menu : public Node {
 public:
  Menu();
  static Ref<Menu> create();
  static Ref<Menu> createWithArray(const std::vector<Ref<MenuItem>>& items);
  template <class... Items>
  static Ref<Menu> create(Items... items) {
    return createWithArray(std::vector<Ref<MenuItem>>{Ref<MenuItem>(items)...});
  }

  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }

  // Touch protocol, used by the touch dispatcher. Returns true when taken.
  bool touchBegan(Touch& t);
  void touchMoved(Touch& t);
  void touchEnded(Touch& t);
  void touchCancelled(Touch& t);

  void onEnter() override;
  void onExit() override;

 private:
  MenuItem* itemForTouch(const Touch& t) const;
  bool enabled_ = true;
  Ref<MenuItem> selectedItem_;
  int trackedTouch_ = -1;
};

}  // namespace engine
