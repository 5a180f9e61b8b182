/*
 * Rests the view on the thrower's side, half a screen width, without moving the layer.
 */
#include "game/PageScrollLayer.h"

#include "progress/State.h"

PageScrollLayer::PageScrollLayer() = default;

engine::Ref<PageScrollLayer> PageScrollLayer::create() {
  return engine::make<PageScrollLayer>();
}

void PageScrollLayer::moveToFirst() {
  restX = State::sWidth / 2;
}
