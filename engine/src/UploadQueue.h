#pragma once
// Internal: pictures wanted soon (the next screen's, asked for as the switch
// to it starts). Once a worker has decoded one, it is uploaded a band of rows
// at a time between frames, so its first draw finds it on the GPU.

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "SdlPtr.h"
#include "engine/Texture.h"

namespace engine {

class Renderer;
struct Decode;

class UploadQueue {
 public:
  explicit UploadQueue(Renderer& renderer) : renderer_(renderer) {}

  // Queues a picture whose decoding has been asked for (once).
  void add(Texture::Impl& texture);
  // A queued picture drawn before its upload ended: the rest goes now.
  // False when it was not queued.
  bool finish(Texture::Impl& texture);
  // Uploads for up to `seconds` (at least one band).
  void upload(double seconds);
  // Forgets `texture` (every picture when null), freeing what it held.
  void drop(const Texture::Impl* texture);
  std::size_t size() const { return queue_.size(); }

 private:
  struct Ahead {
    Texture::Impl* impl;
    std::shared_ptr<Decode> decode;
    SdlSurface surface;  // once taken from the decode
    SdlTexture texture;  // until whole
    int rows = 0;        // uploaded so far
  };
  // Uploads bands of `ahead` until done or `deadline` (a performance
  // counter value, 0: none) passes; true when the picture is whole.
  bool uploadBands(Ahead& ahead, std::uint64_t deadline);

  Renderer& renderer_;
  std::vector<Ahead> queue_;
};

}  // namespace engine
