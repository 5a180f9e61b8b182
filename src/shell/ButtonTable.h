#pragma once
// Screens whose buttons are plain pictures calling one handler each build
// their menu from a table of these (same picture for normal and pressed).

#include "engine/Menu.h"

template <class Owner>
struct ButtonSpec {
  const char* picture;
  float x, y;
  void (Owner::*action)();
};

// One menu at (0, 0) holding a button per entry, in table order.
template <class Owner, std::size_t N>
engine::Ref<engine::Menu> makeButtonMenu(Owner* owner, const ButtonSpec<Owner> (&buttons)[N]) {
  auto menu = engine::Menu::create();
  for (const ButtonSpec<Owner>& b : buttons) {
    auto action = b.action;
    auto item = engine::MenuItem::create(
        b.picture, b.picture, [owner, action](engine::MenuItem*) { (owner->*action)(); });
    item->setPosition(b.x, b.y);
    menu->addChild(item);
  }
  menu->setPosition(0, 0);
  return menu;
}
