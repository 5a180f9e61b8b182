#include "results/WinMission.h"

#include <cstdio>

#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "results/ShareLinkButton.h"
#include "shell/ButtonTable.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

namespace {

struct MissionShare {
  // Shown on the screen; "%i" takes the all-score.
  const char* screenText;
  // The share title around the all-score, already escaped for the address
  // ("%23" for the hash marks, "%40" for the mention sign).
  const char* titleBefore;
  const char* titleAfter;
  // Appended to Config::sharePictureHost(), hence the leading slash.
  const char* picturePath;
};

// Entry 0 is mission 1. Each entry holds the same wording twice, so a change to screenText belongs
// in the title halves too. Adjacent literals join, so a "%" that ends one and an "i" that starts
// the next still read as "%i", and "%" then "23" as "%23".
constexpr MissionShare kShares[4] = {
    {"#Dunvel#"
     "纯净好奶源已成全球群雄争夺之宝，各种怪物升级装备抢走奶牛，Trevant宝宝全面升级装备，化身Korrin"
     "宝宝迎接挑战。我已成功闯关，斩获春暖花开奖牌，总得分%i分，敢不敢和我PK下！@Vornade官方微博",
     "%23Dunvel%"
     "23纯净好奶源已成全球群雄争夺之宝，各种怪物升级装备抢走奶牛，Trevant宝宝全面升级装备，化身Korr"
     "in宝宝迎接挑战。我已成功闯关，斩获春暖花开奖牌，总得分",
     "分，敢不敢和我PK下！%40Vornade官方微博", "/images/weiboc.jpg"},
    {"#Dunvel#"
     "虽然面临怪物无数，关卡艰难，Korrin宝宝肩负神圣使命，智勇双全，给予各种怪物又一次沉重打击，我"
     "已斩获夏日炎炎奖牌，总得分%i分，我都过关了你还怕什么！@Vornade官方微博",
     "%23Dunvel%"
     "23虽然面临怪物无数，关卡艰难，Korrin宝宝肩负神圣使命，智勇双全，给予各种怪物又一次沉重打击，"
     "我已斩获夏日炎炎奖牌，总得分",
     "分，我都过关了你还怕什么！%40Vornade官方微博", "/images/weibox.jpg"},
    {"#Dunvel#"
     "过关斩将勇往直前，Korrin宝宝出动各种道具，和各种怪物正面交锋，终于又一次把各种怪物狠狠击退！"
     "秋高气爽奖牌收归囊中，总得分%i分，这么好玩的游戏大家不要错过哦！@Vornade官方微博",
     "%23Dunvel%"
     "23过关斩将勇往直前，Korrin宝宝出动各种道具，和各种怪物正面交锋，终于又一次把各种怪物狠狠击退"
     "！秋高气爽奖牌收归囊中，总得分",
     "分，这么好玩的游戏大家不要错过哦！%40Vornade官方微博", "/images/weiboq.jpg"},
    {"#Dunvel#经过层层关卡,Korrin宝宝终于歼灭了全部怪物,抢回奶牛!奶牛安全解救,"
     "最后一块冰天雪地奖牌收归囊中,总得分%"
     "i分，四季奖牌我已全部拿下，你也可以跟我一样吗？快来下载游戏吧！@Vornade官方微博",
     "%23Dunvel%23经过层层关卡,Korrin宝宝终于歼灭了全部怪物,抢回奶牛!奶牛安全解救,"
     "最后一块冰天雪地奖牌收归囊中,总得分",
     "分，四季奖牌我已全部拿下，你也可以跟我一样吗？快来下载游戏吧！%40Vornade官方微博",
     "/images/weibod.jpg"},
};

// Maps missions 1 to 4 to entries 0 to 3; 0 or 5 gives null, which both callers turn into an empty
// string.
const MissionShare* shareOf(int mission) {
  return mission >= 1 && mission <= 4 ? &kShares[mission - 1] : nullptr;
}

// Everything but the unreserved characters is escaped, so the download
// page's address travels as one query value.
std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so a byte from 0x80 up shifts to a kHex index of 8 to 15 and not a negative one. '/'
  // is 0x2F and becomes "%2F".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct DigitRow {
  // A printf pattern with one %i for the digit.
  const char* picture;
  float scale;
  int firstX;
  float y;
  int pointShift;    // added to x for the digit's point
  int advanceShift;  // added to the returned width for the next x
};

}  // namespace

WinMission::WinMission() {
  std::string name = engine::format("%swin_mission_bg.jpg", State::nameFront.c_str());
  initWithFile(name);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));

  // At 12 points the text reads on a phone; its card on the left of the
  // panel holds it clear of the totals and the buttons on the right.
  auto share = engine::Label::create(shareText(), "Hei", kShareFontSize, kShareBox,
                                     engine::TextHAlign::Left, engine::TextVAlign::Top);
  share->setPosition(kShareAt);
  share->setColor({87, 36, 9});
  share->setRotation(2);
  addChild(share);
  shareLabel = share;

  initBtn();
  initScore();
  eventManager = EventManager::instance();
  eventManager->send(event::SetSound, sound::Success, event::kToSprites);
}

std::string WinMission::shareText() {
  const MissionShare* share = shareOf(State::nowMissionNum);
  if (!share) return {};
  char text[1024];
  // The table text itself is the format, so it needs exactly one %i and no other bare percent
  // sign. Output is cut at 1023 bytes.
  std::snprintf(text, sizeof text, share->screenText, State::allScore);
  return text;
}

std::string WinMission::shareAddress() {
  const MissionShare* share = shareOf(State::nowMissionNum);
  if (!share) return {};
  const std::string score = std::to_string(State::allScore);
  std::string address = Config::weiboShareHost();
  address += "/share/share.php";
  address += "?title=";
  // The title halves go in as they are: they already carry escapes, and percentEncode would turn
  // "%23" into "%2523".
  address += share->titleBefore;
  address += score;
  address += share->titleAfter;
  address += "&url=";
  address += percentEncode(Config::downloadPage());
  address += "&pic=";
  address += Config::sharePictureHost();
  address += share->picturePath;
  return address;
}

void WinMission::initBtn() {
  static constexpr ButtonSpec<WinMission> kButtons[] = {
      {"btn_fail_replay.png", 699, 47, &WinMission::continues},
      {"btn_fail_close.png", 762, 47, &WinMission::backToMainMenu},
      {"win_cross_weibo.png", 530, 135, &WinMission::weibo},
      {"win_mission_weibo.png", 637, 131, &WinMission::guanzhu},
      {"btn_pic.png", 710, 287, &WinMission::savePic},
  };
  auto menu = makeButtonMenu(this, kButtons);
  addChild(menu);
}

void WinMission::setShareLink(std::string link) {
  if (link.empty()) return;
  // On the row of the replay and close buttons, left of them, clear of the
  // two share cards above.
  linkButton =
      engine::make<ShareLinkButton>(std::move(link), engine::Vec2(636, 47),
                                    engine::Vec2(static_cast<float>(State::sWidth / 2), 40));
  addChild(linkButton);
}

// Draws mission score, hide score and all-score, one DigitRow each. A braced list is evaluated
// left to right, and the order of the three calls relies on that. In the first row a digit 40
// pixels wide at scale 0.5 returns 20, and the shift of -2 then moves x from 660 to 678.
void WinMission::initScore() {
  // getMissionScore comes first: it refreshes the all-score of the last row.
  const int values[3] = {State::getMissionScore(), State::getHideScore(), State::getAllScore()};
  static constexpr DigitRow kRows[3] = {
      {"wp%i.png", 0.5f, 660, 245, 0, -2},
      {"jiang%i.png", 0.6f, 575, 245, 0, 0},
      {"wp%i.png", 0.55f, 245, 92, -2, 0},
  };
  for (int row = 0; row < 3; ++row) {
    const DigitRow& r = kRows[row];
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", values[row]);
    int x = r.firstX;
    for (const char* c = digits; *c; ++c) {
      const int d = (*c >= '0' && *c <= '9') ? *c - '0' : 0;
      char picture[24];
      std::snprintf(picture, sizeof picture, r.picture, d);
      // pointShift moves only the drawn digit, while advanceShift carries over to the digits after
      // it.
      x += addNum({static_cast<float>(x + r.pointShift), r.y}, picture, r.scale) + r.advanceShift;
    }
  }
}

int WinMission::addNum(engine::Vec2 point, std::string_view name, float scale) {
  auto digit = engine::Sprite::create(name);
  // Set before getScaleX is read below, so the width handed back is the scaled one.
  digit->setScale(scale);
  digit->setPosition(point);
  addChild(digit);
  return static_cast<int>(digit->getContentSize().width * digit->getScaleX());
}

void WinMission::continues() {
  State::nextMission();
  eventManager->send(event::ChangeMain, screenPayload(Screen::MissionPass), event::kToLayers);
}

void WinMission::checkDate() {}

void WinMission::guanzhu() {
  auto& host = engine::HostShell::getInstance();
  if (host.canOpenURL()) host.openURL(Config::weiboAccountPage());
}

void WinMission::weibo() {
  auto& host = engine::HostShell::getInstance();
  // Built at press time from the mission and all-score of that moment; when it is empty nothing
  // opens.
  const std::string address = shareAddress();
  if (host.canOpenURL() && !address.empty()) host.openURL(address);
}

void WinMission::savePic() {
  auto& host = engine::HostShell::getInstance();
  // Success is told only when the picture was written.
  const bool saved = host.canSaveScreen() && host.saveScreen("save");
  // Told on this screen: a system dialog would stop the frame loop until it
  // is closed, and the window would be called not responding.
  if (saveTip) saveTip->removeFromParent(true);
  saveTip = engine::Sprite::create("tool_tip_bg.png");
  saveTip->setPosition(static_cast<float>(State::sWidth / 2), 52);
  auto text = engine::Label::create(saved ? "保存成功" : "保存失败", "Hei", 19);
  text->setColor({87, 36, 9});
  const engine::Size box = saveTip->getContentSize();
  text->setPosition(box.width / 2, box.height / 2);
  saveTip->addChild(text);
  addChild(saveTip);
  engine::logf("提示: %s", text->getString().c_str());
  scheduleOnce(
      "saveTip",
      [this] {
        if (saveTip) saveTip->removeFromParent(true);
        saveTip = nullptr;
      },
      kSaveTipSeconds);
}

void WinMission::backToMainMenu() {
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);
  eventManager->send(event::ChangeMain, screenPayload(Screen::MissionMenu), event::kToLayers);
}
