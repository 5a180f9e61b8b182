/*
 * Builds the thrower from a body picture, a hands picture and a row of hand nodes, of which
 * setHand shows one. Aiming turns and stretches the arm holder, and getPoint and getShoulder give
 * its tip and pivot in another node's space. A throw steps through the later hand pictures on a
 * timer until the last one stays. Once clear has emptied handArray, the arm methods do nothing and
 * both points come back as a default Vec2.
 */
#include "actors/Baby.h"

#include <array>
#include <cstdio>

namespace {

// Where each hand picture sits, and where the hands picture goes with it.
constexpr std::array<engine::Vec2, Baby::kHandCount> kHandPositions = {
    {{-35, -20}, {-55, -5}, {-25, -25}, {-16, -25}, {-16, -15}, {-14, -10}, {-4, 0}}};
constexpr std::array<engine::Vec2, Baby::kHandCount> kHandsPicturePositions = {
    {{0, 0}, {20, 10}, {15, 10}, {10, 8}, {5, 6}, {0, 6}, {-5, 6}}};

// The arm picture hangs 50 points below its holder; the tip is 35 further.
constexpr engine::Vec2 kArmPictureOffset{0, -50};
constexpr engine::Vec2 kArmTip{0, -Baby::kArmLength};

std::string handPicture(int k) {
  char name[32];
  // File numbers are one above the index: 0 gives hand1s.png, 1 gives hand2.png.
  std::snprintf(name, sizeof name, k == 0 ? "hand%is.png" : "hand%i.png", k + 1);
  return name;
}

}  // namespace

Baby::Baby() {
  initBaby();
}

void Baby::initBaby() {
  handsSprite = engine::Sprite::create("hands.png");
  handsSprite->setPosition(15, 10);
  addChild(handsSprite);
  addChild(engine::Sprite::create("baby_body.png"));

  handArray.clear();
  for (int k = 0; k < kHandCount; ++k) {
    engine::Ref<engine::Node> hand;
    // The arm hangs inside an empty holder so that turning and stretching act about the shoulder,
    // not about the picture itself.
    if (k == kArm) {
      auto holder = engine::Sprite::create();
      auto arm = engine::Sprite::create(handPicture(k));
      arm->setPosition(kArmPictureOffset);
      holder->addChild(arm);
      hand = holder;
    } else {
      hand = engine::Sprite::create(handPicture(k));
    }
    hand->setPosition(kHandPositions[k]);
    addChild(hand);
    handArray.push_back(hand);
  }
  setHand(kArm);
  handRotation = 0;
}

void Baby::setHand(int k) {
  for (int i = 0; i < static_cast<int>(handArray.size()); ++i) handArray[i]->setVisible(i == k);
  // Hand 0 has no place of its own for the hands picture, which stays where it was.
  if (k >= 1 && k < kHandCount && handsSprite) handsSprite->setPosition(kHandsPicturePositions[k]);
}

void Baby::ready() {
  setHand(kArm);
}

void Baby::first() {
  setHand(kArm);
  if (handArray.size() > kArm) {
    handArray[kArm]->setScaleY(0.7f);
    handArray[kArm]->setRotation(30);
  }
}

void Baby::setHandRotation(float degrees) {
  if (handArray.size() > kArm) handArray[kArm]->setRotation(degrees);
}

void Baby::setHandScale(float s) {
  if (handArray.size() > kArm) handArray[kArm]->setScaleY(s);
}

void Baby::updateHand() {
  handRotation += 2;
  setHandRotation(handRotation);
}

engine::Vec2 Baby::getPoint(const engine::Node* node) const {
  if (handArray.size() <= kArm) return {};
  // The tip is given in the holder's own space, so its turn and stretch both count: at a Y scale
  // of 0.7 the tip lies 59.5 points from the shoulder.
  engine::Vec2 world = handArray[kArm]->convertToWorldSpace(kArmTip);
  return node ? node->convertToNodeSpace(world) : world;
}

engine::Vec2 Baby::getShoulder(const engine::Node* node) const {
  if (handArray.size() <= kArm) return {};
  const engine::Node& holder = *handArray[kArm];
  // The holder's position is in this node's space, so turning the arm doesn't move the shoulder.
  engine::Vec2 world = convertToWorldSpace(holder.getPosition());
  return node ? node->convertToNodeSpace(world) : world;
}

void Baby::throwOut() {
  handIndex = 2;
  schedule(
      "changeHand", [this] { changeHand(); }, 0.01f);
}

void Baby::changeHand() {
  setHand(handIndex);
  handIndex += 1;
  // Starting from 2, five ticks show hands 2 to 6; the timer then ends with hand 6 showing.
  if (handIndex >= kHandCount) unschedule("changeHand");
}

void Baby::setBottle(b2Body* body) {
  heldBottle = body;
}

void Baby::clear() {
  handArray.clear();
}
