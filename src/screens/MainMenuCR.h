#pragma once
// The mission menu: a wide landscape dragged sideways, one page per mission,
// with the mission buttons standing on it.

#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "shell/LayerContainer.h"

class EventManager;

class MainMenuCR : public LayerContainer {
 public:
  MainMenuCR();

  void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Glides the landscape to the page of currentPage.
  virtual void changeP();
  virtual void initMenu();
  virtual void menuClick(engine::MenuItem* item);
  virtual void backToMainMenu();

  int getCurrentPage() const { return currentPage; }
  int getScrollX() const { return scrollX; }
  engine::Sprite* getScrollNode() const { return scrollNode.get(); }
  engine::Menu* getMissionMenu() const { return missionMenu.get(); }

  // A swipe shorter than this (in points, either way) keeps the page.
  static constexpr int kSwipeThreshold = 30;
  static constexpr float kScrollY = 245;

 private:
  engine::Ref<engine::Sprite> scrollNode;
  engine::Ref<engine::Menu> missionMenu;
  int touchStartX = 0;
  int scrollX = 0;
  int currentPage = 0;
  std::vector<std::string> pagePositions;
  EventManager* eventManager = nullptr;
};
