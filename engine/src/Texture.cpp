/*
 * Holds a texture's name and logical size apart from its backend pixels.
 */
#include "engine/Texture.h"

#include <SDL.h>

#include "Renderer.h"

namespace engine {

Texture::Texture(std::string name, Size size, std::unique_ptr<Impl> impl)
    : name_(std::move(name)), size_(size), impl_(std::move(impl)) {}

Texture::~Texture() = default;

void Texture::servesAs(std::string name, float pixelScale) {
  name_ = std::move(name);
  // A 200x100 picture with pixelScale 2 reports 100x50; a second call would divide again.
  size_ = Size{size_.width / pixelScale, size_.height / pixelScale};
  pixelScale_ = pixelScale;
}

Texture::Impl::~Impl() {
  if (owner) owner->unlink(this);
}

}  // namespace engine
