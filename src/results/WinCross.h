#pragma once
// Level cleared: the final score as digit pictures; both buttons lead to the
// level menu.

#include <string>
#include <string_view>

#include "engine/Sprite.h"

class EventManager;

class WinCross : public engine::Sprite {
 public:
  WinCross();
  virtual void initScore(int score);
  virtual void initBtn();
  virtual void close();
  virtual void restart();
  virtual void weibo();
  virtual int addNum(engine::Vec2 point, std::string_view name);
  // The link that replays the won run; with one, a small button left of the
  // two others shares it (empty: no button).
  void setShareLink(std::string link);
  void shareLink();

  static constexpr const char* kLinkButton = "btn_replay_link.png";
  static constexpr float kToastSeconds = 2.0f;
  // The line shown after the button, while it shows.
  const engine::Sprite* getToast() const { return toastPanel.get(); }

 private:
  // A short line over the bottom of the overlay that goes by itself.
  void toast(const char* text);

  EventManager* eventManager = nullptr;
  std::string link;
  engine::Ref<engine::Sprite> toastPanel;
};
