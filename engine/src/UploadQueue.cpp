#include "UploadQueue.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <utility>

#include "PictureDecode.h"
#include "Renderer.h"
#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

void UploadQueue::add(Texture::Impl& impl) {
  for (const Ahead& ahead : queue_)
    if (ahead.impl == &impl) return;
  queue_.push_back({&impl, impl.decode, nullptr, nullptr});
}

bool UploadQueue::finish(Texture::Impl& impl) {
  for (Ahead& ahead : queue_) {
    if (ahead.impl != &impl) continue;
    uploadBands(ahead, 0);
    drop(&impl);
    return true;
  }
  return false;
}

bool UploadQueue::uploadBands(Ahead& ahead, std::uint64_t deadline) {
  Texture::Impl& impl = *ahead.impl;
  if (!ahead.surface) {
    if (deadline && !ahead.decode->isFinished()) return false;
    ahead.surface = ahead.decode->take();
    impl.decode.reset();
    if (!ahead.surface) {
      logf("cannot load picture %s: %s", ahead.decode->path.c_str(), IMG_GetError());
      Assets::getInstance().reportMissing("picture", ahead.decode->name);
      return true;
    }
    // A format the renderer does not take as it is (only when it named
    // none) is converted by SDL band by band.
    ahead.texture.reset(SDL_CreateTexture(renderer_.sdl(), ahead.surface->format->format,
                                          SDL_TEXTUREACCESS_STATIC, ahead.surface->w,
                                          ahead.surface->h));
    if (!ahead.texture) {
      // Not one SDL makes textures of: converted and sent whole.
      ++renderer_.decoded_;
      renderer_.fill(impl, ahead.surface.get(), ahead.decode->opaque ? 1 : 0);
      return true;
    }
  }
  // Bands of a few hundred kilobytes: a wide background takes a few frames.
  constexpr int kBandBytes = 256 * 1024;
  SDL_Surface* s = ahead.surface.get();
  const int band = std::max(1, kBandBytes / std::max(1, s->pitch));
  // One band at least a call, however little time is left.
  while (ahead.rows < s->h) {
    const SDL_Rect rows{0, ahead.rows, s->w, std::min(band, s->h - ahead.rows)};
    SDL_UpdateTexture(
        ahead.texture.get(), &rows,
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(ahead.rows) * s->pitch,
        s->pitch);
    ahead.rows += rows.h;
    if (ahead.rows < s->h && deadline && SDL_GetPerformanceCounter() >= deadline) return false;
  }
  SDL_SetTextureBlendMode(ahead.texture.get(), SDL_BLENDMODE_BLEND);
  if (renderer_.software_) {
    // The copy scaled pictures are made from, as fill() keeps it: the
    // worker decoded it in the texture's format.
    impl.pixels = std::move(ahead.surface);
    if (impl.pixels) SDL_SetSurfaceBlendMode(impl.pixels.get(), SDL_BLENDMODE_NONE);
  }
  impl.texture = std::move(ahead.texture);
  impl.opaque = ahead.decode->opaque;
  ++renderer_.decoded_;
  return true;
}

void UploadQueue::upload(double seconds) {
  if (queue_.empty()) return;
  const std::uint64_t start = SDL_GetPerformanceCounter();
  const auto budget =
      static_cast<std::uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
  const std::uint64_t deadline = start + std::max<std::uint64_t>(budget, 1);
  while (!queue_.empty()) {
    Ahead& first = queue_.front();
    if (!uploadBands(first, deadline)) {
      if (first.surface) return;  // out of time
      // Still decoding: the next one may be ready.
      auto ready = std::find_if(queue_.begin(), queue_.end(),
                                [](Ahead& a) { return a.surface || a.decode->isFinished(); });
      if (ready == queue_.end()) return;
      std::rotate(queue_.begin(), ready, ready + 1);
      continue;
    }
    drop(first.impl);
    if (SDL_GetPerformanceCounter() >= deadline) return;
  }
}

void UploadQueue::drop(const Texture::Impl* impl) {
  std::erase_if(queue_, [impl](const Ahead& a) { return !impl || a.impl == impl; });
}

}  // namespace engine
