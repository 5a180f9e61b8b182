/*
 * Keeps a list of scaled pictures keyed by source, source rectangle and target size. A first
 * request adds an entry without a texture, a repeat fills it, and dropping goes by the draw number
 * each request stamps.
 */
#include "ScaledCopies.h"

#include <algorithm>

#include "QuadBatch.h"

namespace engine {

SDL_Texture* ScaledCopies::get(SDL_Renderer* sdl, const void* source, SDL_Surface* pixels,
                               const SDL_Rect& from, int w, int h, std::uint64_t draw) {
  Copy* seen = nullptr;
  for (Copy& c : copies_) {
    if (c.source == source && c.w == w && c.h == h && c.from.x == from.x && c.from.y == from.y &&
        c.from.w == from.w && c.from.h == from.h) {
      c.used = draw;
      if (c.texture) return c.texture.get();
      // Still without a texture: made below, and tried again at the next request if that fails.
      seen = &c;
      break;
    }
  }
  if (!seen) {
    copies_.push_back({source, from, w, h, nullptr, draw});
    return nullptr;
  }
  SDL_Surface* src = pixels;
  if (!src || from.x < 0 || from.y < 0 || from.x + from.w > src->w || from.y + from.h > src->h)
    return nullptr;
  SdlSurface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format));
  if (!out || SDL_SoftStretchLinear(src, &from, out.get(), nullptr) != 0) return nullptr;
  seen->texture.reset(SDL_CreateTextureFromSurface(sdl, out.get()));
  return seen->texture.get();
}

void ScaledCopies::drop(const void* source, std::uint64_t unusedSince, QuadBatch& batch) {
  const bool all = unusedSince == kAll;
  std::erase_if(copies_, [&](const Copy& c) {
    // With unusedSince 10, a copy last used in draw 9 goes and one used in draw 10 stays.
    if ((source && c.source != source) || (!all && c.used >= unusedSince)) return false;
    // Must come before the erase, which destroys the texture.
    batch.release(c.texture.get());
    return true;
  });
}

std::size_t ScaledCopies::count() const {
  // Sizes only noted are left out, so this can be 0 while empty() is false.
  return static_cast<std::size_t>(std::count_if(
      copies_.begin(), copies_.end(), [](const Copy& c) { return c.texture != nullptr; }));
}

}  // namespace engine
