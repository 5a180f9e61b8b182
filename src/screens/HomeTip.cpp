/*
 * Builds the notice box with an empty label, which setLabel fills later, and a close button that
 * detaches the box from its parent.
 */
#include "screens/HomeTip.h"

#include "engine/Menu.h"

HomeTip::HomeTip() {
  initWithFile("home_tip_bg.png");
  setPosition(474, 412);

  label = engine::Label::create("", "Hei", 20, {565, 150}, engine::TextHAlign::Left,
                                engine::TextVAlign::Top);
  label->setColor({87, 36, 9});
  label->setPosition(307, 30);
  addChild(label);

  // The handler keeps a bare this; the button hangs in the box's own child tree.
  auto closeButton = engine::MenuItem::create("btn_home_tip_close.png", "btn_home_tip_close.png",
                                              [this](engine::MenuItem*) { close(); });
  closeButton->setPosition(600, 85);
  auto menu = engine::Menu::create(closeButton);
  menu->setPosition(0, 0);
  addChild(menu);
}

void HomeTip::setLabel(std::string_view text) {
  label->setString(text);
}

void HomeTip::close() {
  removeFromParent(true);
}
