#include <filesystem>
#include <fstream>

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

std::string TextureCache::doubledName(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  const auto slash = fileName.rfind('/');
  const bool hasExtension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  const std::size_t stem = hasExtension ? dot : fileName.size();
  std::string name(fileName.substr(0, stem));
  name += "@2x";
  name += fileName.substr(stem);
  return name;
}

Ref<Texture> TextureCache::addImage(std::string_view fileName) {
  Renderer* renderer = Director::getInstance().getRenderer();
  const bool twice = renderer && renderer->pixelScale() > kTwiceAbove;
  auto it = textures_.find(fileName);
  // An entry left from an earlier backend has lost its pixels, and one from
  // another pixel density is the wrong file: load it again.
  if (it != textures_.end() && it->second.twice == twice && it->second.texture->impl() &&
      it->second.texture->impl()->owner == renderer)
    return it->second.texture;
  if (it != textures_.end()) textures_.erase(it);
  if (!renderer) {
    // Not a missing file: nothing can be uploaded before the backend exists.
    logf("no renderer to load picture: %.*s", static_cast<int>(fileName.size()), fileName.data());
    return nullptr;
  }
  if (fileName.empty()) {
    Assets::getInstance().reportMissing("picture", fileName);
    return nullptr;
  }
  Ref<Texture> texture;
  if (twice) {
    // Most pictures have no such file (photos, plain gradients): looked for
    // once per load, not an error.
    std::string doubled = doubledName(fileName);
    std::error_code ec;
    if (std::filesystem::is_regular_file(Assets::getInstance().path(doubled), ec)) {
      texture = renderer->loadTexture(doubled);
      if (texture) texture->servesAs(std::string(fileName), 2);
    }
  }
  if (!texture) texture = renderer->loadTexture(std::string(fileName));
  if (!texture) {
    Assets::getInstance().reportMissing("picture", fileName);
    return nullptr;
  }
  textures_.insert_or_assign(std::string(fileName), Entry{texture, twice});
  return texture;
}

Ref<Texture> TextureCache::prefetch(std::string_view fileName) {
  Ref<Texture> texture = addImage(fileName);
  if (!texture) return nullptr;
  if (Renderer* renderer = Director::getInstance().getRenderer(); texture->impl())
    renderer->prepareAhead(*texture->impl());
  const bool twice = textures_.find(fileName)->second.twice;
  coming_.insert_or_assign(std::string(fileName), Entry{texture, twice});
  return texture;
}

void TextureCache::setLayoutBox(std::string fileName, Size box) {
  boxes_.insert_or_assign(std::move(fileName), box);
}

Size TextureCache::layoutBox(const Texture& texture) {
  if (auto it = boxes_.find(texture.name()); it != boxes_.end()) return it->second;
  const std::string& dir = Assets::getInstance().directory();
  if (!boxesRead_ || dir != boxesDir_) {
    boxesRead_ = true;
    boxesDir_ = dir;
    fileBoxes_.clear();
    // Absent in most folders (tests, tools): every picture is its own box.
    std::ifstream in(Assets::getInstance().path("picture_boxes.txt"));
    std::string name;
    float w = 0, h = 0;
    while (in >> name >> w >> h) {
      if (w > 0 && h > 0) fileBoxes_.insert_or_assign(name, Size{w, h});
    }
  }
  auto it = fileBoxes_.find(texture.name());
  return it == fileBoxes_.end() ? texture.getContentSize() : it->second;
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
