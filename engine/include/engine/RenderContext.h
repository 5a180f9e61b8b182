#pragma once
// What a node's draw() gets: the backend's drawing calls, in window pixels
// after the node-to-world transform is applied (y flipped inside).

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

class Renderer;

class RenderContext {
 public:
  explicit RenderContext(Renderer& r) : renderer_(r) {}
  // Draws the `rect` (texture pixels, y down) of a texture as a quad covering
  // `quad` (node-space box: origin bottom-left, size) under `toWorld`, tinted
  // by colour and opacity.
  void drawTexture(const Texture& texture, Rect rectInTexture, bool rotated, Rect quad,
                   const Affine& toWorld, Color3 color, std::uint8_t opacity);
  Renderer& renderer() { return renderer_; }

 private:
  Renderer& renderer_;
};

}  // namespace engine
