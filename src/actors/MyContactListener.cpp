#include "actors/MyContactListener.h"

#include <algorithm>

#include "game/PieceFactory.h"
#include "shell/EventManager.h"

namespace {

// The chosen bottles; the tool bottle and the split bottles do not count.
bool isBottle(int kind) {
  return kind >= 30 && kind <= 33;
}

}  // namespace

MyContactListener::MyContactListener() : eventManager(EventManager::instance()) {}

void MyContactListener::BeginContact(b2Contact*) {}
void MyContactListener::EndContact(b2Contact*) {}
void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  b2Body* bodyA = contact->GetFixtureA()->GetBody();
  b2Body* bodyB = contact->GetFixtureB()->GetBody();
  const int a = PieceFactory::kindOf(bodyA);
  const int b = PieceFactory::kindOf(bodyB);
  if (a == PieceFactory::kNoKind || b == PieceFactory::kNoKind) return;

  if (!isHitWood && ((b == 0 && isBottle(a)) || (a == 0 && isBottle(b)))) {
    isHitWood = true;
    eventManager->send("setSound", "21", 1);
    eventManager->send("addWoodScore", "4", 0);
  }
  if (a == 0 && b == 0) return;

  // Only the first rule whose piece matches applies, even if it sends nothing.
  auto groundRule = [this](int other) {
    if (isBottle(other) || other == 34) {
      eventManager->send("removeBullet", "6", 0);
    } else if (other == 331) {
      eventManager->send("removeBullet", "7", 0);
    } else if (other == 332) {
      eventManager->send("removeBullet", "8", 0);
    } else if (other == 100) {
      eventManager->send("stopPao", "11", 0);
    }
  };
  if (b == 50) {
    if (isBottle(a)) eventManager->send("readyShowHide", "2", 0);
  } else if (a == 50 || a == 60) {
    if (isBottle(b)) eventManager->send("readyShowHide", "2", 0);
  } else if (b == 60) {
    if (isBottle(a)) eventManager->send("readyShowHide", "2", 0);
  } else if (b == -1) {
    groundRule(a);
  } else if (a == -1) {
    groundRule(b);
  } else if (b == 101) {
    if (isBottle(a)) eventManager->send("removeBullet", "10", 0);
  } else if (a == 101) {
    if (isBottle(b)) eventManager->send("removeBullet", "10", 0);
  } else if (a == 100) {
    if (isBottle(b)) eventManager->send("hitPao", "9", 0);
  } else if (b == 100) {
    if (isBottle(a)) eventManager->send("hitPao", "9", 0);
  }

  float m = 0;
  for (int i = 0; i < impulse->count && i < b2_maxManifoldPoints; ++i)
    m = std::max(m, impulse->normalImpulses[i]);

  int threshold;  // the lowest kind that this strength queues
  if (m > kHardHit) {
    if (a != 0) hitBodies.insert(bodyA);
    if (b != 0) hitBodies.insert(bodyB);
    return;
  } else if (m > kPictureHit) {
    threshold = 10;
  } else if (m > 0) {
    threshold = 20;
  } else {
    return;
  }
  if (a >= threshold) hitBodies.insert(bodyA);
  if (b >= threshold) hitBodies.insert(bodyB);
}
