#pragma once
// Internal: the drawing backend shared by the window and headless modes.
// Only engine sources include this; SDL stays out of the public headers.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Node;

struct Texture::Impl {
  SDL_Texture* texture = nullptr;  // owned
  ~Impl();
};

class Renderer {
 public:
  // `sdl` is owned by the caller (the Application backend).
  Renderer(SDL_Renderer* sdl, int widthPixels, int heightPixels);
  SDL_Renderer* sdl() const { return sdl_; }
  Size outputSize() const { return size_; }
  void setOutputSize(Size s) { size_ = s; }

  // Uploads a surface (not freed) as a texture named `name`.
  Ref<Texture> createTexture(std::string name, SDL_Surface* surface);
  // Loads a picture file from the asset directory; null when missing.
  Ref<Texture> loadTexture(const std::string& fileName);

  // Clears, draws the tree under `root` with full affine transforms
  // (SDL_RenderGeometry), and presents.
  void renderFrame(Node& root);
  // Writes the last presented frame as PNG.
  bool savePNG(const std::string& path);

 private:
  SDL_Renderer* sdl_;
  Size size_;
};

}  // namespace engine
