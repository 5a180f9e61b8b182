#pragma once
// Internal: SDL's software renderer scales a picture anew on every draw, and
// its linear filter is slow: a zoomed-out background cost most of a frame. A
// picture drawn upright at one other size for more than a draw is scaled
// once into a copy of that size, then copied pixel for pixel while the size
// holds.

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdlPtr.h"

namespace engine {

class QuadBatch;

class ScaledCopies {
 public:
  // The copy of `from` in `pixels` at `w` x `h`, for draw number `draw`. A
  // size asked for once (a zoom in motion asks for a new one every frame)
  // is only noted, and null comes back; the copy is made when the size is
  // asked for again. `source` names the picture the pixels belong to.
  SDL_Texture* get(SDL_Renderer* sdl, const void* source, SDL_Surface* pixels, const SDL_Rect& from,
                   int w, int h, std::uint64_t draw);
  // Drops the copies of `source` (of every picture when null) last used
  // before draw `unusedSince`; kAll drops them however recently used. What
  // waits in `batch` of a dropped copy is drawn first.
  static constexpr std::uint64_t kAll = ~std::uint64_t{0};
  void drop(const void* source, std::uint64_t unusedSince, QuadBatch& batch);
  std::size_t count() const;
  bool empty() const { return copies_.empty(); }

 private:
  struct Copy {
    const void* source;
    SDL_Rect from;
    int w, h;
    SdlTexture texture;  // null while the size was asked for once
    std::uint64_t used;
  };
  std::vector<Copy> copies_;
};

}  // namespace engine
