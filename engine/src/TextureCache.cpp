#include "Renderer.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
  static TextureCache instance;
  return instance;
}

Ref<Texture> TextureCache::addImage(std::string_view fileName) {
  Renderer* renderer = Director::getInstance().getRenderer();
  auto it = textures_.find(fileName);
  // An entry left from an earlier backend has lost its pixels: load it again.
  if (it != textures_.end() && it->second->impl() && it->second->impl()->owner == renderer)
    return it->second;
  if (it != textures_.end()) textures_.erase(it);
  if (!renderer) {
    // Not a missing file: nothing can be uploaded before the backend exists.
    logf("no renderer to load picture: %.*s", static_cast<int>(fileName.size()), fileName.data());
    return nullptr;
  }
  Ref<Texture> texture = fileName.empty() ? nullptr : renderer->loadTexture(std::string(fileName));
  if (!texture) {
    Assets::getInstance().reportMissing("picture", fileName);
    return nullptr;
  }
  textures_.emplace(std::string(fileName), texture);
  return texture;
}

Ref<Texture> TextureCache::prefetch(std::string_view fileName) {
  Ref<Texture> texture = addImage(fileName);
  if (!texture) return nullptr;
  if (Renderer* renderer = Director::getInstance().getRenderer(); texture->impl())
    renderer->prepareAhead(*texture->impl());
  coming_.insert_or_assign(std::string(fileName), texture);
  return texture;
}

void TextureCache::removeAllTextures() {
  textures_.clear();
  coming_.clear();
}

void TextureCache::removeAllButPrefetched() {
  // The screen they were asked for is the one coming: one screen's pictures
  // at a time, still.
  textures_ = std::move(coming_);
  coming_.clear();
}

}  // namespace engine
