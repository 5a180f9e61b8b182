// Every recorded solution, replayed through the real game from a fresh start
// and a fresh data folder, must still win with the recorded score, show that
// score and save it as the level's best. One test per level so CTest spreads
// them over the cores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestKit.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "progress/State.h"
#include "results/WinCross.h"
#include "results/WinMission.h"

namespace {

struct LevelId {
  int mission, level;
};

std::string nameOf(const testing::TestParamInfo<LevelId>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "M%d_L%02d", info.param.mission, info.param.level);
  return name;
}

std::vector<LevelId> allLevels() {
  std::vector<LevelId> out;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l) out.push_back({m, l});
  return out;
}

// The number drawn as "wp" digit pictures in one row of `overlay`, read
// left to right; -1 when the row is empty.
long long digitRow(const engine::Node& overlay, float y) {
  std::vector<std::pair<float, int>> digits;
  for (const auto& child : overlay.getChildren()) {
    const auto* s = dynamic_cast<const engine::Sprite*>(child.get());
    int d = 0;
    if (s && std::abs(s->getPositionY() - y) < 0.5f &&
        std::sscanf(s->getImageName().c_str(), "wp%d.png", &d) == 1)
      digits.emplace_back(s->getPositionX(), d);
  }
  if (digits.empty()) return -1;
  std::sort(digits.begin(), digits.end());
  long long n = 0;
  for (auto [x, d] : digits) n = n * 10 + d;
  return n;
}

float firstDigitY(const engine::Node& overlay) {
  for (const auto& child : overlay.getChildren())
    if (const auto* s = dynamic_cast<const engine::Sprite*>(child.get());
        s && s->getImageName().rfind("wp", 0) == 0)
      return s->getPositionY();
  return -1;
}

std::string joined(const std::vector<int>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

std::vector<int> savedNumbers(const char* key) {
  const std::string text = engine::SettingsStore::shared().getString(key, "");
  std::vector<int> out;
  int value = 0;
  bool inNumber = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      inNumber = true;
    } else if (inNumber) {
      out.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  if (inNumber) out.push_back(value);
  return out;
}

class Replay : public testing::TestWithParam<LevelId> {};

TEST_P(Replay, WinsWithTheRecordedScore) {
  const LevelId id = GetParam();
  Solution solution;
  std::string error;
  // The loader also refuses a file that holds another level's solution.
  ASSERT_TRUE(Solution::load(DUNVEL_SOLUTIONS_DIR, id.mission, id.level, solution, error)) << error;

  // A record in which this level is the next one to pass, as a player
  // reaches it: the win then also counts it passed, and level 13 clears the
  // mission.
  auto store =
      std::make_unique<engine::SettingsStore>(testkit::freshDir("replay") + "/settings.db");
  std::vector<int> passed{0, 0, 0, 0};
  passed[static_cast<std::size_t>(id.mission - 1)] = id.level - 1;
  store->setBool("cross", true);
  store->setString("crossNum", joined(passed));
  engine::SettingsStore::setShared(std::move(store));
  State::resetForRun();
  // Nothing here looks at the frames, so they are not drawn.
  testkit::HeadlessApp app(800, 480, false);
  LevelPlayer player([&app] { return app.app().frame(); });
  ASSERT_TRUE(player.openLevel(id.mission, id.level, solution.bottles));

  for (std::size_t i = 0; i < solution.throws.size(); ++i) {
    const LevelPlayer::Outcome o = player.play(solution.throws[i]);
    ASSERT_EQ(o, LevelPlayer::Outcome::Ended)
        << "throw " << i + 1 << ": " << outcomeName(o) << "; " << LevelPlayer::cowsFreed() << " of "
        << LevelPlayer::cowsTotal() << " cows freed so far";
  }
  player.settle(8.0);
  ASSERT_TRUE(LevelPlayer::isWon())
      << LevelPlayer::cowsFreed() << " of " << LevelPlayer::cowsTotal() << " cows freed";
  GameCR* game = LevelPlayer::game();
  ASSERT_NE(game, nullptr);
  const int score = game->score;
  EXPECT_EQ(score, solution.score);
  // A win with bottles to spare carries the bonus for them.
  const int used = static_cast<int>(solution.throws.size());
  EXPECT_GE(score, 10000 + (used < 3 ? 30000 - 10000 * used : 0));

  ASSERT_EQ(game->gameUpSprite->getChildrenCount(), 1u);
  const engine::Node& overlay = *game->gameUpSprite->getChildren().front();
  if (id.level == 13) {
    ASSERT_NE(dynamic_cast<const WinMission*>(&overlay), nullptr);
    // The mission total of a fresh record: the base 10000 plus this level.
    EXPECT_EQ(digitRow(overlay, 245), 10000 + score);
  } else {
    ASSERT_NE(dynamic_cast<const WinCross*>(&overlay), nullptr);
    EXPECT_EQ(digitRow(overlay, firstDigitY(overlay)), score);
  }

  const std::vector<int> best = savedNumbers("crossScore");
  ASSERT_EQ(best.size(), 52u);
  const std::size_t index = static_cast<std::size_t>((id.mission - 1) * 13 + id.level - 1);
  for (std::size_t i = 0; i < best.size(); ++i)
    EXPECT_EQ(best[i], i == index ? score : 0) << "level index " << i;
  const std::vector<int> passedNow = savedNumbers("crossNum");
  ASSERT_EQ(passedNow.size(), 4u);
  EXPECT_EQ(passedNow[static_cast<std::size_t>(id.mission - 1)], id.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, Replay, testing::ValuesIn(allLevels()), nameOf);

}  // namespace
