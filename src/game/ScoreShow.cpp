/*
 * Holds the true score in total and the displayed one only as the label's text. changeScore moves
 * just the total; addScore then reads the label back, steps it toward the total and writes it
 * again, so the display catches up over several calls. reset zeroes both at once.
 */
#include "game/ScoreShow.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "progress/State.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr float kFontSize = 28;
// Dark brown on the counter's cream plate: about 12:1 on every sky.
constexpr engine::Color3 kInk{74, 38, 12};

engine::Ref<engine::Label> makeLabel(std::string_view text, engine::Vec2 at) {
  auto label = engine::Label::create(text, kFont, kFontSize);
  label->setColor(kInk);
  // Anchored at the left edge, so longer numbers grow to the right.
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(at);
  return label;
}
}  // namespace

ScoreShow::ScoreShow() {
  init();
  auto plate = engine::Sprite::create("score_plate.png");
  plate->setPosition(62, -13);
  addChild(plate);
  auto high = engine::Sprite::create("highscore.png");
  high->setPosition(0, 3);
  addChild(high);
  auto current = engine::Sprite::create("score.png");
  current->setPosition(12, -28);
  addChild(current);
  char best[16];
  std::snprintf(best, sizeof best, "%i", State::getRoundScore());
  highScoreLabel = makeLabel(best, {50, 3});
  addChild(highScoreLabel);
  scoreLabel = makeLabel("0", {50, -28});
  addChild(scoreLabel);
  total = 0;
}

void ScoreShow::changeScore(int n) {
  total += n;
}

void ScoreShow::reset() {
  total = 0;
  scoreLabel->setString("0");
}

// Covers a tenth of a gap above 10, single points from 10 down to 3, and the rest at once. With a
// total of 100 the label goes 0, 10, 19, 27. A negative gap rolls down the same way.
void ScoreShow::addScore() {
  const std::string& text = scoreLabel->getString();
  int shown = 0;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  const int d = total - shown;
  if (std::abs(d) > 10) {
    shown += d / 10;
  } else if (std::abs(d) < 3) {
    shown = total;
  } else {
    shown += d / std::abs(d);
  }
  showNumber(shown);
}

void ScoreShow::showNumber(int value) {
  // Room for any 32-bit value with its sign, 11 characters at most.
  char text[16];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;
  const std::string_view next(text, static_cast<std::size_t>(end - text));
  // Re-rendering the label only when the text changes keeps the frame cheap.
  if (next != scoreLabel->getString()) scoreLabel->setString(next);
}
