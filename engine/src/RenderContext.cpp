#include "engine/RenderContext.h"

#include <algorithm>

#include "Renderer.h"

namespace engine {

void RenderContext::drawTexture(const Texture& texture, Rect rectInTexture, bool rotated, Rect quad,
                                const Affine& toWorld, Color3 color, std::uint8_t opacity) {
  Texture::Impl* impl = texture.impl();
  // A texture of another (or a destroyed) renderer cannot be drawn here.
  if (!impl || impl->owner != &renderer_ || opacity == 0) return;
  Size texSize = texture.getContentSize();
  if (texSize.width <= 0 || texSize.height <= 0) return;

  const float h = renderer_.outputSize().height;
  const Vec2 corners[4] = {
      {quad.getMinX(), quad.getMinY()},
      {quad.getMaxX(), quad.getMinY()},
      {quad.getMaxX(), quad.getMaxY()},
      {quad.getMinX(), quad.getMaxY()},
  };
  // Texture pixels of the picture's bottom-left, bottom-right, top-right and
  // top-left corners (texture y grows downward). A rotated frame is stored
  // turned 90 degrees clockwise: the picture's left edge runs along the top
  // of the stored block.
  const float x = rectInTexture.origin.x;
  const float y = rectInTexture.origin.y;
  const float w = rectInTexture.size.width;
  const float rh = rectInTexture.size.height;
  Vec2 uv[4];
  if (rotated) {
    uv[0] = {x, y};
    uv[1] = {x, y + w};
    uv[2] = {x + rh, y + w};
    uv[3] = {x + rh, y};
  } else {
    uv[0] = {x, y + rh};
    uv[1] = {x + w, y + rh};
    uv[2] = {x + w, y};
    uv[3] = {x, y};
  }

  const SDL_Color c{color.r, color.g, color.b, opacity};
  SDL_Vertex v[4];
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = toWorld.apply(corners[i]);
    v[i].position = SDL_FPoint{p.x, h - p.y};
    v[i].color = c;
    v[i].tex_coord = SDL_FPoint{uv[i].x / texSize.width, uv[i].y / texSize.height};
    minX = i == 0 ? p.x : std::min(minX, p.x);
    maxX = i == 0 ? p.x : std::max(maxX, p.x);
    minY = i == 0 ? p.y : std::min(minY, p.y);
    maxY = i == 0 ? p.y : std::max(maxY, p.y);
  }
  // Wholly off the view (a level's far end, a panel slid away): it would
  // only cost a batch slot and the backend's clipping.
  const Rect view = renderer_.visibleArea();
  if (maxX <= view.getMinX() || maxY <= view.getMinY() || minX >= view.getMaxX() ||
      minY >= view.getMaxY())
    return;
  // A picture is decoded when it is first drawn, not when it is loaded.
  if (!impl->texture && !renderer_.realise(*impl)) return;
  renderer_.queueQuad(*impl, !impl->opaque || opacity < 255, v);
}

}  // namespace engine
