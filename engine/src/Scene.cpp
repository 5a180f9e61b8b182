/*
 * Sizes every new scene and layer to the window size the Director reports at construction, so the
 * Director must be able to answer by then; a layer's touch handlers do nothing by default.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene::Scene() {
  setContentSize(Director::getInstance().getWinSize());
}

Ref<Scene> Scene::create() {
  return make<Scene>();
}

Layer::Layer() {
  setContentSize(Director::getInstance().getWinSize());
}

Ref<Layer> Layer::create() {
  return make<Layer>();
}

void Layer::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
}

void Layer::ccTouchesBegan(const std::vector<Touch*>&) {}
void Layer::ccTouchesMoved(const std::vector<Touch*>&) {}
void Layer::ccTouchesEnded(const std::vector<Touch*>&) {}
void Layer::ccTouchesCancelled(const std::vector<Touch*>&) {}

}  // namespace engine
