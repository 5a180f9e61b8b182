/*
 * Sells the four tools for points. A button's tag is its tool number; exchange looks up the price
 * with it and leaves the decision to State::buyTool, then refreshes the count label or shows the
 * tip box. The constructor puts all four on sale, so a caller inside a level must also call
 * unshowCanntExchange.
 */
#include "shop/ToolExchangeCR.h"

#include <cstdio>

#include "engine/Log.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shop/ToolExchangeTip.h"

namespace {

struct ToolOffer {
  int price;
  float x;
};
// Buttons at y 204, count labels under them at y 160.
constexpr ToolOffer kOffers[4] = {{50000, 176}, {60000, 315}, {70000, 453}, {80000, 590}};
constexpr float kButtonY = 204;
constexpr float kLabelY = 160;
constexpr int kCloseTag = -1;

void setCountText(engine::Label& label, int tool) {
  // In UTF-8 the text takes 9 bytes, the longest 32-bit int 11 and the terminator 1: 21 of the 32.
  char text[32];
  std::snprintf(text, sizeof text, "现有%i个", State::getTool(tool));
  label.setString(text);
}

}  // namespace

int ToolExchangeCR::priceOf(int tool) {
  return tool >= 0 && tool < 4 ? kOffers[tool].price : 0;
}

ToolExchangeCR::ToolExchangeCR() {
  std::string name = engine::format("%sstop_bg.jpg", State::nameFront.c_str());
  initWithFile(name);
  const engine::Vec2 centre(static_cast<float>(State::sWidth / 2),
                            static_cast<float>(State::sHeight / 2));
  setPosition(centre);

  auto tools = engine::Sprite::create("tool.png");
  tools->setPosition(centre);
  addChild(tools);

  auto closeItem = engine::MenuItem::create("btn_close.png", "btn_close.png",
                                            [this](engine::MenuItem*) { close(); });
  closeItem->setTag(kCloseTag);
  closeItem->setPosition(static_cast<float>(State::sWidth - 50),
                         static_cast<float>(State::sHeight - 50));

  toolMenu = engine::Menu::create(closeItem);
  for (int tool = 0; tool < 4; ++tool) {
    auto item = engine::MenuItem::create("btn_tool_exchange1.png", "btn_tool_exchange1.png",
                                         [this](engine::MenuItem* pressed) { exchange(pressed); });
    item->setTag(tool);
    item->setPosition(kOffers[tool].x, kButtonY);
    toolMenu->addChild(item);
  }
  toolMenu->setPosition(0, 0);
  addChild(toolMenu);

  // The visibility test below takes the first offer as the cheapest, so keep that order in
  // kOffers. At 49999 points the box shows, at 50000 it does not.
  tipBox = engine::make<ToolExchangeTip>();
  // Shown while the points cannot buy even the cheapest tool.
  tipBox->setVisible(State::allScore < kOffers[0].price);
  addChild(tipBox);

  for (int tool = 0; tool < 4; ++tool) {
    auto label = engine::Label::create("", "Hei", 16);
    setCountText(*label, tool);
    label->setColor({87, 36, 9});
    label->setPosition(kOffers[tool].x, kLabelY);
    addChild(label);
    toolCountLabels[tool] = label;
  }

  eventManager = EventManager::instance();
}

void ToolExchangeCR::close() {
  eventManager->send(event::HelpClose, payload::PageClosed, event::kToSprites);
}

void ToolExchangeCR::showToolHelp() {}

void ToolExchangeCR::unshowCanntExchange() {
  for (int tool = 0; tool < 4; ++tool) {
    // Tools count from 0 and missions from 1: in mission 2 tool 1, at x 315, stays on sale.
    if (tool + 1 == State::nowMissionNum) continue;
    auto grey = engine::Sprite::create("btn_tool_exchange2.png");
    grey->setPosition(kOffers[tool].x, kButtonY);
    addChild(grey);
  }
  // The grey pictures only cover the buttons, so the items are disabled too. The close button is
  // spared by its tag.
  for (const auto& child : toolMenu->getChildren()) {
    auto* item = dynamic_cast<engine::MenuItem*>(child.get());
    if (item && item->getTag() != kCloseTag && item->getTag() + 1 != State::nowMissionNum)
      item->setEnabled(false);
  }
}

void ToolExchangeCR::exchange(engine::MenuItem* item) {
  const int tool = item->getTag();
  // Checked before priceOf, whose 0 for an unknown tool would otherwise be passed on as a price.
  if (tool < 0 || tool > 3) return;
  const int price = priceOf(tool);
  if (!State::buyTool(tool, price)) {
    tipBox->setVisible(true);
    return;
  }
  // Read back from State after the purchase, so the label shows the stored count.
  setCountText(*toolCountLabels[tool], tool);
  tipBox->setVisible(false);
}
