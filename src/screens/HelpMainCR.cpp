#include "screens/HelpMainCR.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "screens/HelpCR.h"
#include "screens/ToolHelpCR.h"
#include "shell/ButtonTable.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shop/ToolExchangeCR.h"

namespace {

constexpr ButtonSpec<HelpMainCR> kHubButtons[] = {
    {"btn_help2.png", 113, 60, &HelpMainCR::close},
    {"btn_help_game_info.png", 117, 146, &HelpMainCR::gameInfo},
    {"btn_help_tool_info.png", 117, 281, &HelpMainCR::toolInfo},
    {"btn_help_tool_exchange.png", 117, 214, &HelpMainCR::toolExchange},
};

}  // namespace

HelpMainCR::HelpMainCR() {
  std::string name = engine::format("%shelp_bg.png", State::nameFront.c_str());
  initWithFile(name);
  setPosition(400, 240);

  // An invisible full-screen button under the others, so nothing beneath the
  // hub can be touched.
  auto blocker = engine::MenuItem::create(name, name, [this](engine::MenuItem*) { click(); });
  blocker->setOpacity(0);
  blocker->setPosition(400, 240);
  auto blockerMenu = engine::Menu::create(blocker);
  blockerMenu->setPosition(0, 0);
  addChild(blockerMenu);

  auto panel = engine::Sprite::create("help_btn_bg.png");
  panel->setPosition(117, 210);
  // The column rises from the home screen's help button, which keeps to the
  // screen's left corner.
  panel->setEdge(engine::Node::Edge::Left);
  addChild(panel);

  auto menu = makeButtonMenu(this, kHubButtons);
  menu->setEdge(engine::Node::Edge::Left);
  addChild(menu);

  // The pages' pictures may still be arriving (in the browser): a page asked
  // for opens once they are in.
  pagesBar = PackBar::forHelp();
  pagesBar->setPosition(460, 60);
  addChild(pagesBar);

  eventManager = EventManager::instance();
  eventManager->addReg(event::HelpClose, this);
}

// The text is ignored: the constructor registers for HelpClose alone, so there is nothing to tell
// apart.
void HelpMainCR::get(const std::string&) {
  close();
}

void HelpMainCR::close() {
  // Called from a button or from the bus; either caller may hold the last
  // reference but the tree's.
  engine::Ref<HelpMainCR> keep(this);
  removeFromParent(true);
}

void HelpMainCR::gameInfo() {
  pagesBar->whenReady([this] {
    auto page = engine::make<HelpCR>();
    page->setPosition(0, 0);
    addChild(page);
  });
}

void HelpMainCR::toolInfo() {
  pagesBar->whenReady([this] { addChild(engine::make<ToolHelpCR>()); });
}

void HelpMainCR::toolExchange() {
  addChild(engine::make<ToolExchangeCR>());
}

// Empty, since the blocker only has to take the touch.
void HelpMainCR::click() {}
