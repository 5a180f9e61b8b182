/*
 * Ties a texture to the part of it a sprite shows, with its rotation, offset and untrimmed size.
 */
#include "engine/Texture.h"

namespace engine {

SpriteFrame::SpriteFrame(Ref<Texture> texture, Rect rectInTexture, bool rotated, Vec2 offset,
                         Size originalSize)
    : texture_(std::move(texture)),
      rect_(rectInTexture),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

Ref<SpriteFrame> SpriteFrame::createWithTexture(Ref<Texture> texture) {
  if (!texture) return nullptr;
  // Both sizes are read before the return moves texture away; box can differ from size.
  const Size size = texture->getContentSize();
  const Size box = TextureCache::getInstance().layoutBox(*texture);
  return make<SpriteFrame>(std::move(texture), Rect(0, 0, size.width, size.height), false, Vec2(),
                           box);
}

}  // namespace engine
