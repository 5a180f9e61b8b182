/*
 * Builds a short-lived pop-up from child sprites, which move along with it. show() picks the
 * pictures, then starts a sequence whose last step calls end().
 */
#include "shell/Score.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "progress/State.h"

Score::Score() = default;

void Score::show(engine::Vec2 point, int n) {
  setPosition(point);
  if (n != 0) {
    addChild(engine::Sprite::create(n > 0 ? "add.png" : "less.png"));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", std::abs(n));
    // The sign picture shows plus or minus, so only digits follow: -25 gives less.png, p2.png and
    // p5.png. If the 2 is 12 points wide, the 5 lands at 15 + 12 + 3 = 30.
    float x = 15;
    for (const char* c = digits; *c; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "p%i.png", *c - '0');
      // Each digit is centred on its x, so the gap follows the left digit's width.
      x += addNum({x, 0}, name) + 3;
    }
  } else {
    char tool[16];
    std::snprintf(tool, sizeof tool, "tool%i.png", State::nowMissionNum);
    addChild(engine::Sprite::create(tool));
  }
  runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, {point.x, point.y + 20}),
                                     engine::CallFunc::create([this] { end(); })));
}

void Score::end() {
  removeFromParent(true);
}

float Score::addNum(engine::Vec2 point, std::string_view name) {
  auto digit = engine::Sprite::create(name);
  digit->setPosition(point);
  addChild(digit);
  return digit->getContentSize().width * digit->getScaleX();
}
