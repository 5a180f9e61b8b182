#include "screens/HomeCR.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "progress/State.h"
#include "screens/HelpMainCR.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"
#include "shell/SoundControl.h"

namespace {

engine::Ref<engine::MenuItem> button(const char* picture, engine::Vec2 at,
                                     engine::MenuItem::Handler handler) {
  auto item = engine::MenuItem::create(picture, picture, std::move(handler));
  item->setPosition(at);
  return item;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  // Allowed range of the second byte; later bytes use the plain 0x80 to 0xBF. For ED A0 80, a
  // surrogate, hi drops to 0x9F, A0 lies past it and the result is 0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Checked before the bytes after s[i] are read, so a sequence cut off by the end counts as
  // malformed.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

HomeCR::HomeCR() {
  initWithFile(engine::format("%shome_bg.jpg", State::nameFront.c_str()));
  setPosition(400, 240);

  auto help = button("btn_help.png", {100, 60}, [this](engine::MenuItem* s) { showHelp(s); });
  soundButton = button(SoundControl::getVolume() == 0 ? "btn_sound2.png" : "btn_sound.png",
                       {190, 60}, [this](engine::MenuItem* s) { changeSound(s); });
  auto exitButton = button("btn_close.png", {static_cast<float>(State::sWidth - 120), 60},
                           [this](engine::MenuItem* s) { exitApp(s); });
  auto startButton = button("btn_start.png", {465, 100}, [this](engine::MenuItem* s) { start(s); });
  // The corner buttons stay in the screen's corners, however wide; the start
  // button stays with the title.
  help->setEdge(engine::Node::Edge::Left);
  soundButton->setEdge(engine::Node::Edge::Left);
  exitButton->setEdge(engine::Node::Edge::Right);

  homeTip = engine::make<HomeTip>();
  addChild(homeTip);
  homeTip->setVisible(false);

  auto menu = engine::Menu::create(help, soundButton, exitButton, startButton);
  menu->setPosition(0, 0);
  addChild(menu);

  if (const std::string problem = problemText(); !problem.empty()) {
    problemLine = engine::Label::create(problem, "Hei", 14, engine::Size{760, 40});
    problemLine->setColor({255, 236, 160});
    problemLine->setPosition(400, 455);
    addChild(problemLine);
  }

  eventManager = EventManager::instance();
  getMessage();
}

std::string HomeCR::problemText() {
  const engine::SettingsStore& store = engine::SettingsStore::shared();
  if (store.health() != engine::SettingsStore::Health::NotSaved || store.problem().empty())
    return {};
  return "Progress of this run will not be saved: " + store.problem();
}

void HomeCR::start(engine::MenuItem*) {
  eventManager->send(event::ChangeMain, screenPayload(Screen::MissionMenu), event::kToLayers);
}

void HomeCR::showHelp(engine::MenuItem*) {
  addChild(engine::make<HelpMainCR>());
}

void HomeCR::changeSound(engine::MenuItem* sender) {
  // The picture shows the state after the press: a volume other than 0 switches to btn_sound2.png,
  // which the constructor uses for volume 0.
  if (SoundControl::getVolume() != 0) {
    if (sender) sender->setNormalImage("btn_sound2.png");
    eventManager->send(event::SetSound, sound::MusicOff, event::kToSprites);
  } else {
    if (sender) sender->setNormalImage("btn_sound.png");
    eventManager->send(event::SetSound, sound::MusicOn, event::kToSprites);
  }
}

void HomeCR::exitApp(engine::MenuItem*) {
  engine::HostShell& host = engine::HostShell::getInstance();
  // A page cannot close its tab; ending the game there would leave it dead.
  // The screen is given back and the home screen stays, ready to play.
  if (!host.canQuit()) {
    host.leaveFullscreen();
    return;
  }
  engine::Director::getInstance().end();
}

void HomeCR::getMessage() {
  // No address (--no-notice): nothing is asked for.
  if (Config::noticeUrl().empty()) return;
  request = std::make_unique<engine::HttpRequest>();
  request->method = "GET";
  request->url = Config::noticeUrl();
  request->headers = {"Content-Type: application/json; charset=utf-8"};
  request->connectTimeoutMs = Config::noticeTimeoutMs();
  request->readTimeoutMs = Config::noticeTimeoutMs();
  request->totalTimeoutMs = std::min(kNoticeDeadlineMs, Config::noticeTimeoutMs());
  // The completion does not hold the screen: a screen that goes cancels the
  // request, and a cancelled request never calls back.
  notice.cancel();
  notice = engine::HttpClient::getInstance().send(
      std::move(*request),
      [this](const engine::HttpResponse& response) { onHttpRequestCompleted(&response); });
  request.reset();
}

HomeCR::~HomeCR() {
  // Covers a screen destroyed without passing through onExit.
  notice.cancel();
}

void HomeCR::onExit() {
  notice.cancel();
  SpriteContainer::onExit();
}

void HomeCR::onHttpRequestCompleted(const engine::HttpResponse* response) {
  if (!response) return;
  // A failed transfer or an error page is not a notice, nor an answer that
  // says it has none (the page's worker gives that for a missing notice).
  if (!response->ok() || response->status == kNoContent) {
    engine::logf("notice: no notice (%s, status %ld)",
                 response->completed ? "answered" : response->error.c_str(), response->status);
    return;
  }
  if (!isRunning()) return;
  // Closed by the player: the box is gone from this screen.
  if (!homeTip || homeTip->getParent() != this) return;
  homeTip->setLabel(cleanNotice(response->body));
  homeTip->setVisible(true);
}

std::string HomeCR::cleanNotice(std::string_view body) {
  if (body.size() > kMaxNoticeBytes) {
    std::size_t cut = kMaxNoticeBytes;
    // Do not split a character: back up over continuation bytes to the lead
    // byte and drop the sequence if it does not fit.
    std::size_t lead = cut;
    while (lead > 0 && lead > cut - 4 && (static_cast<unsigned char>(body[lead]) & 0xC0) == 0x80) {
      --lead;
    }
    // With the cut one byte into a three-byte character, lead is cut - 1 and 3 > 1, so the cut
    // moves back to lead. A character that ends right at the cut is kept.
    if (lead < cut && sequenceLength(body, lead) > cut - lead) cut = lead;
    body = body.substr(0, cut);
  }
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    std::size_t n = sequenceLength(body, i);
    if (n == 0) {
      // U+FFFD stands in for one bad byte, and scanning resumes at the very next byte, so a good
      // character after it survives.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(body, i, n);
      i += n;
    }
  }
  return out;
}
