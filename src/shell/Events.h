#pragma once
// The names and payloads that travel on the event bus. Both are texts on the
// wire; senders and receivers use these names so they cannot drift apart.

#include <string_view>

namespace event {

// The number a payload text stands for, so a receiver can switch on the
// same constants its senders use.
constexpr int number(std::string_view text) {
  int sign = 1, value = 0;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    sign = -1;
    i = 1;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return sign * value;
}

inline constexpr std::string_view ChangeMain = "changeMain";
inline constexpr std::string_view SetSound = "setSound";
inline constexpr std::string_view HelpClose = "helpClose";
inline constexpr std::string_view ShowHideResult = "showHideResult";
// The game screen's events; every one carries a GameSignal.
inline constexpr std::string_view GameRestart = "gameRestart";
inline constexpr std::string_view GameContinue = "gameContinue";
inline constexpr std::string_view ReadyShowHide = "readyShowHide";
inline constexpr std::string_view AddWoodScore = "addWoodScore";
inline constexpr std::string_view CloseHideGame = "closeHideGame";
inline constexpr std::string_view RemoveBullet = "removeBullet";
inline constexpr std::string_view PaoShot = "paoShot";
inline constexpr std::string_view HitPao = "hitPao";
inline constexpr std::string_view StopPao = "stopPao";

inline constexpr std::string_view kGameEvents[] = {GameRestart,  GameContinue,  ReadyShowHide,
                                                   AddWoodScore, CloseHideGame, RemoveBullet,
                                                   PaoShot,      HitPao,        StopPao};

// Delivery kinds: which family of receivers an event is meant for.
inline constexpr int kToLayers = 0;
inline constexpr int kToSprites = 1;

}  // namespace event

// What the game screen is told; the payload is the number as decimal text.
namespace payload {
inline constexpr std::string_view Restart = "0";
inline constexpr std::string_view Continue = "1";
inline constexpr std::string_view ShowHide = "2";
inline constexpr std::string_view WoodHit = "4";
inline constexpr std::string_view CloseHideGame = "5";
inline constexpr std::string_view BottleDone = "6";
inline constexpr std::string_view SplitOneDone = "7";
inline constexpr std::string_view SplitTwoDone = "8";
inline constexpr std::string_view CannonHit = "9";
inline constexpr std::string_view StoneHit = "10";
inline constexpr std::string_view CannonDown = "11";
inline constexpr std::string_view CannonShot = "100";
// The page closed by "helpClose".
inline constexpr std::string_view PageClosed = "0";
}  // namespace payload

// "setSound" payloads. Music of mission M is M (1 to 4), its pass tune 30 + M.
namespace sound {
inline constexpr int kPassTune = 30;  // + mission
inline constexpr std::string_view Title = "0";
inline constexpr std::string_view Success = "8";
inline constexpr std::string_view Fail = "9";
inline constexpr std::string_view Throw = "20";
inline constexpr std::string_view Hit = "21";
// A health picture is struck; nothing plays for it.
inline constexpr std::string_view HealthHit = "22";
inline constexpr std::string_view MusicOff = "-2";
inline constexpr std::string_view MusicOn = "-3";
}  // namespace sound
