#include "shell/EventReceiver.h"

#include "shell/LayerContainer.h"
#include "shell/SpriteContainer.h"

void EventReceiver::get(const std::string&) {}
void LayerContainer::get(const std::string&) {}
void SpriteContainer::get(const std::string&) {}
