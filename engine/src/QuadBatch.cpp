#include "QuadBatch.h"

#include "engine/Log.h"

namespace engine {

namespace {
// Quads per draw call; the buffers never grow past this, so drawing
// allocates nothing once the renderer exists.
constexpr std::size_t kBatchQuads = 2048;
}  // namespace

QuadBatch::QuadBatch(SDL_Renderer* sdl) : sdl_(sdl) {
  vertices_.reserve(kBatchQuads * 4);
  indices_.reserve(kBatchQuads * 6);
}

void QuadBatch::append(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex (&corners)[4]) {
  if (texture != texture_ || mode != mode_ || vertices_.size() + 4 > kBatchQuads * 4) {
    flush();
    texture_ = texture;
    mode_ = mode;
    // SDL takes the texture's mode when the geometry is queued.
    SDL_SetTextureBlendMode(texture, mode);
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  const int quadIndices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
}

void QuadBatch::flush() {
  if (vertices_.empty()) return;
  if (SDL_RenderGeometry(sdl_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size())) != 0) {
    logf("draw failed: %s", SDL_GetError());
  }
  vertices_.clear();
  indices_.clear();
}

void QuadBatch::release(const SDL_Texture* texture) {
  if (texture && texture == texture_) {
    flush();
    texture_ = nullptr;
  }
}

}  // namespace engine
