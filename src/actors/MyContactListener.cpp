/*
 * Turns solved contacts between bodies of known kinds into bus messages and into the two body
 * lists. PostSolve looks up both kinds, sends the messages of the matching pair rule, then lets
 * the contact's impulse decide which bodies join hitBodies. The other callbacks stay empty, since
 * Box2D hands over the impulse only after solving.
 */
#include "actors/MyContactListener.h"

#include <algorithm>

#include "pieces/PieceFactory.h"
#include "pieces/PieceKind.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

using piece::isBottle;

MyContactListener::MyContactListener() : eventManager(EventManager::instance()) {}

void MyContactListener::BeginContact(b2Contact*) {}
void MyContactListener::EndContact(b2Contact*) {}
void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  b2Body* bodyA = contact->GetFixtureA()->GetBody();
  b2Body* bodyB = contact->GetFixtureB()->GetBody();
  const int a = PieceFactory::kindOf(bodyA);
  const int b = PieceFactory::kindOf(bodyB);
  if (a == piece::None || b == piece::None) return;

  // PostSolve runs again in every step the contact lasts, so the flag keeps the sound and the
  // score to one sending. Nothing in this function clears it.
  if (!isHitWood && ((b == piece::Wood && isBottle(a)) || (a == piece::Wood && isBottle(b)))) {
    isHitWood = true;
    eventManager->send(event::SetSound, sound::Hit, event::kToSprites);
    eventManager->send(event::AddWoodScore, payload::WoodHit, event::kToLayers);
  }
  if (a == piece::Wood && b == piece::Wood) return;

  // Only the first rule whose piece matches applies, even if it sends nothing.
  auto groundRule = [this](int other, b2Body* body) {
    if (isBottle(other) || other == piece::ToolBottle) {
      eventManager->send(event::RemoveBullet, payload::BottleDone, event::kToLayers);
    } else if (other == piece::SplitHalfOne) {
      // The list holds a half once however often it touches, while the message goes out at each
      // call.
      landedHalves.insert(body);
      eventManager->send(event::RemoveBullet, payload::SplitOneDone, event::kToLayers);
    } else if (other == piece::SplitHalfTwo) {
      landedHalves.insert(body);
      eventManager->send(event::RemoveBullet, payload::SplitTwoDone, event::kToLayers);
    } else if (other == piece::Cannon) {
      eventManager->send(event::StopPao, payload::CannonDown, event::kToLayers);
    }
  };
  if (b == piece::Door) {
    if (isBottle(a)) eventManager->send(event::ReadyShowHide, payload::ShowHide, event::kToLayers);
  } else if (piece::isDoor(a)) {
    if (isBottle(b)) eventManager->send(event::ReadyShowHide, payload::ShowHide, event::kToLayers);
  } else if (b == piece::HiddenDoor) {
    if (isBottle(a)) eventManager->send(event::ReadyShowHide, payload::ShowHide, event::kToLayers);
  } else if (b == piece::Ground) {
    groundRule(a, bodyA);
  } else if (a == piece::Ground) {
    groundRule(b, bodyB);
  } else if (b == piece::Stone) {
    if (isBottle(a)) eventManager->send(event::RemoveBullet, payload::StoneHit, event::kToLayers);
  } else if (a == piece::Stone) {
    if (isBottle(b)) eventManager->send(event::RemoveBullet, payload::StoneHit, event::kToLayers);
  } else if (a == piece::Cannon) {
    if (isBottle(b)) eventManager->send(event::HitPao, payload::CannonHit, event::kToLayers);
  } else if (b == piece::Cannon) {
    if (isBottle(a)) eventManager->send(event::HitPao, payload::CannonHit, event::kToLayers);
  }

  // The strongest single point counts, not the sum: two points of 1.0 each give 1.0, which stays
  // below kPictureHit.
  float m = 0;
  for (int i = 0; i < impulse->count && i < b2_maxManifoldPoints; ++i)
    m = std::max(m, impulse->normalImpulses[i]);

  // Both limits are exclusive. An impulse of 1.5 queues kinds from Health upwards, 0.5 those from
  // Monster upwards, and zero queues nothing.
  int threshold;  // the lowest kind that this strength queues
  if (m > kHardHit) {
    if (a != piece::Wood) hitBodies.insert(bodyA);
    if (b != piece::Wood) hitBodies.insert(bodyB);
    return;
  } else if (m > kPictureHit) {
    threshold = piece::Health;
  } else if (m > 0) {
    threshold = piece::Monster;
  } else {
    return;
  }
  // Compares kinds by number, so renumbering them changes which bodies a weaker hit queues.
  if (a >= threshold) hitBodies.insert(bodyA);
  if (b >= threshold) hitBodies.insert(bodyB);
}
