#pragma once
// The title screen: start, help, sound switch, exit, and the maker's notice
// fetched each time the screen is built.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Http.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "screens/HomeTip.h"
#include "shell/SpriteContainer.h"

class EventManager;

class HomeCR : public SpriteContainer {
 public:
  HomeCR();
  ~HomeCR() override;
  // Leaving the screen cancels a notice still on its way.
  void onExit() override;

  virtual void showHelp(engine::MenuItem* sender);
  virtual void changeSound(engine::MenuItem* sender);
  virtual void start(engine::MenuItem* sender);
  virtual void exitApp(engine::MenuItem* sender);
  // Sends the notice request.
  virtual void getMessage();
  // Shows the notice; null means the client had no response to give.
  virtual void onHttpRequestCompleted(const engine::HttpResponse* response);

  HomeTip* getHomeTip() const { return homeTip.get(); }
  // The line that tells why this run cannot keep its progress (the save
  // folder takes no writes, the file is damaged); null when all is well.
  engine::Label* getProblemLine() const { return problemLine.get(); }
  // What the line says, from the settings store's condition; empty when all is well.
  static std::string problemText();
  engine::MenuItem* getSoundButton() const { return soundButton.get(); }

  // The largest notice shown; the rest of a longer body is dropped.
  static constexpr std::size_t kMaxNoticeBytes = 64 * 1024;
  // The whole request, however the server paces its bytes.
  static constexpr long kNoticeDeadlineMs = 5000;
  // "No Content": the answer of a host that has no notice.
  static constexpr long kNoContent = 204;
  // The body as the label may show it: cut to kMaxNoticeBytes on a character
  // boundary, every invalid UTF-8 byte replaced by U+FFFD.
  static std::string cleanNotice(std::string_view body);

 private:
  engine::Ref<HomeTip> homeTip;
  engine::Ref<engine::Label> problemLine;
  engine::Ref<engine::MenuItem> soundButton;
  std::unique_ptr<engine::HttpRequest> request;
  engine::HttpHandle notice;
  EventManager* eventManager = nullptr;
};
