#pragma once
// The small button of a won level's overlay that hands the run's replay link
// over (the system's share sheet, else the clipboard) and says so in a short
// line over the bottom of the overlay that goes by itself.

#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

class ShareLinkButton : public engine::Node {
 public:
  // `at` and `toastAt` in the overlay's own space.
  ShareLinkButton(std::string link, engine::Vec2 at, engine::Vec2 toastAt);

  void share();
  // The line shown after a press, while it shows.
  const engine::Sprite* getToast() const { return toast.get(); }

  static constexpr const char* kPicture = "btn_replay_link.png";
  static constexpr float kToastSeconds = 2.0f;

 private:
  void say(const char* text);

  std::string link;
  engine::Vec2 toastAt;
  engine::Ref<engine::Sprite> toast;
};
