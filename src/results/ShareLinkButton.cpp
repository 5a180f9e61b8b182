/*
 * Hands a replay link to the host when its button is pressed and reports a clipboard copy or a
 * failure in a short-lived line. share turns the host's answer into a call of say, which builds
 * the line as a child of this node and schedules its removal.
 */
#include "results/ShareLinkButton.h"

#include <utility>

#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/Menu.h"

ShareLinkButton::ShareLinkButton(std::string shared, engine::Vec2 at, engine::Vec2 toastPlace)
    : link(std::move(shared)), toastAt(toastPlace) {
  auto item = engine::MenuItem::create(kPicture, kPicture, [this](engine::MenuItem*) { share(); });
  item->setPosition(at);
  auto menu = engine::Menu::create(item);
  menu->setPosition(0, 0);
  addChild(menu);
}

void ShareLinkButton::share() {
  switch (engine::HostShell::getInstance().shareLink(link)) {
    case engine::HostShell::Shared::Sheet:
      // The system's sheet says what happens from here.
      break;
    case engine::HostShell::Shared::Clipboard:
      say("回放链接已复制");
      break;
    case engine::HostShell::Shared::Failed:
      say("回放链接没能复制");
      break;
  }
}

void ShareLinkButton::say(const char* text) {
  // An earlier line goes first, so quick presses never stack two.
  if (toast) toast->removeFromParent(true);
  toast = engine::Sprite::create("tool_tip_bg.png");
  toast->setPosition(toastAt);
  auto label = engine::Label::create(text, "Hei", 19);
  label->setColor({87, 36, 9});
  label->setPosition(134, 30);
  toast->addChild(label);
  addChild(toast);
  scheduleOnce(
      "toast",
      [this] {
        if (toast) toast->removeFromParent(true);
        // Cleared so that getToast reports nothing and the next say does not remove the same
        // sprite again.
        toast = nullptr;
      },
      kToastSeconds);
}
