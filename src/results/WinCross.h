#pragma once
// Level cleared: the final score as digit pictures; both buttons lead to the
// level menu.

#include <string>
#include <string_view>

#include "engine/Sprite.h"

class EventManager;
class ShareLinkButton;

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
  const ShareLinkButton* getLinkButton() const { return linkButton.get(); }

 private:
  EventManager* eventManager = nullptr;
  engine::Ref<ShareLinkButton> linkButton;
};
