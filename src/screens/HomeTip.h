#pragma once
// The notice box of the home screen: the server's text and a close button.

#include <string_view>

#include "engine/Label.h"
#include "engine/Sprite.h"

class HomeTip : public engine::Sprite {
 public:
  HomeTip();
  virtual void setLabel(std::string_view text);
  // Takes the box off the home screen for good.
  virtual void close();

  engine::Label* getLabel() const { return label.get(); }

 private:
  engine::Ref<engine::Label> label;
};
