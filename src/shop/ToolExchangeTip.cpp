/*
 * Fills the tip box with its background picture and a brown line of text.
 */
#include "shop/ToolExchangeTip.h"

#include "engine/Label.h"

ToolExchangeTip::ToolExchangeTip() {
  initWithFile("tool_tip_bg.png");
  setPosition(239, 58);
  auto text = engine::Label::create("对不起，您的积分不够，加油", "Hei", 19);
  text->setColor({87, 36, 9});
  text->setPosition(134, 30);
  addChild(text);
}
