#pragma once
// Mission cleared: totals, share text and link, follow, save picture.

#include <string>
#include <string_view>

#include "engine/Label.h"
#include "engine/Sprite.h"

class EventManager;
class ShareLinkButton;

class WinMission : public engine::Sprite {
 public:
  WinMission();
  virtual void initBtn();
  virtual void initScore();
  virtual void continues();
  virtual void checkDate();
  virtual void guanzhu();
  virtual void weibo();
  virtual void savePic();
  // The message after saving, drawn over this screen for a while ("保存成功"
  // or "保存失败"); null when none is shown.
  engine::Node* getSaveTip() const { return saveTip.get(); }
  static constexpr float kSaveTipSeconds = 2.0f;
  virtual void backToMainMenu();
  virtual int addNum(engine::Vec2 point, std::string_view name, float scale);

  // The share address for the current mission and all-score.
  static std::string shareAddress();
  // The on-screen share text for the current mission and all-score.
  static std::string shareText();

  engine::Label* getShareLabel() const { return shareLabel.get(); }
  // The link that replays the won run: a small button left of the replay
  // button shares it (empty: no button).
  void setShareLink(std::string link);
  const ShareLinkButton* getLinkButton() const { return linkButton.get(); }

  // The share text's size, box and place (its centre) on the panel.
  static constexpr float kShareFontSize = 12;
  static constexpr engine::Size kShareBox{300, 100};
  static constexpr engine::Vec2 kShareAt{250, 258};

 private:
  EventManager* eventManager = nullptr;
  engine::Ref<engine::Label> shareLabel;
  engine::Ref<engine::Sprite> saveTip;
  engine::Ref<ShareLinkButton> linkButton;
};
