/*
 * Gives the receiver classes a get() that ignores its payload, and makes layers and sprites drop
 * their bus registrations before the engine's own exit code runs.
 */
#include "shell/EventReceiver.h"

#include "shell/EventManager.h"
#include "shell/LayerContainer.h"
#include "shell/SpriteContainer.h"

void EventReceiver::get(const std::string&) {}
void LayerContainer::get(const std::string&) {}
void SpriteContainer::get(const std::string&) {}

void LayerContainer::onExit() {
  EventManager::instance()->removeAll(this);
  engine::Layer::onExit();
}

void SpriteContainer::onExit() {
  EventManager::instance()->removeAll(this);
  engine::Sprite::onExit();
}
