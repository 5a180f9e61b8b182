#pragma once
// Internal: textured quads gathered into one SDL_RenderGeometry call while
// the texture and the blending stay the same.

#include <SDL_render.h>

#include <cstddef>
#include <vector>

namespace engine {

// Whether four corners in order form an upright rectangle.
inline bool axisAligned(const SDL_FPoint& p0, const SDL_FPoint& p1, const SDL_FPoint& p2,
                        const SDL_FPoint& p3) {
  return (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x) ||
         (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y);
}

class QuadBatch {
 public:
  explicit QuadBatch(SDL_Renderer* sdl);

  // Queues one quad (corners bl, br, tr, tl, in SDL's y-down pixels); what
  // waits of another texture or mode is drawn first.
  void append(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex (&corners)[4]);
  // Draws what waits.
  void flush();
  // The next quad starts a batch of its own, as something was drawn around
  // the batch (whatever waits stays queued).
  void restart() { texture_ = nullptr; }
  // A texture about to go: what waits of it is drawn first.
  void release(const SDL_Texture* texture);

 private:
  SDL_Renderer* sdl_;
  SDL_Texture* texture_ = nullptr;
  SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
