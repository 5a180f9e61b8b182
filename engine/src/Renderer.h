#pragma once
// Internal: the drawing backend shared by the window and headless modes.
// Only engine sources include this; SDL stays out of the public headers.
// Its jobs are in files of their own: PictureDecode (files to surfaces),
// UploadQueue (pictures uploaded ahead), ScaledCopies (the software path's
// scaled pictures), SoftwareRaster.cpp (the software path), QuadBatch
// (batching) and RenderFrame.cpp (the tree walk and the frame).

#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PictureDecode.h"
#include "QuadBatch.h"
#include "ScaledCopies.h"
#include "SdlPtr.h"
#include "UploadQueue.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class Node;
class Renderer;

// Every live texture is linked into its renderer's list, so the renderer can
// destroy the SDL textures before SDL does and leave the Impl empty: a
// Texture kept by a sprite after the renderer went away is then harmless.
struct Texture::Impl {
  SdlTexture texture;  // null once the renderer is gone
  // A picture whose size was read from its file but whose pixels are not
  // decoded yet: they are, when it is first drawn.
  std::shared_ptr<Decode> decode;
  // No pixel lets anything through: drawn at full opacity it needs no
  // blending, which saves a read of every covered pixel.
  bool opaque = false;
  // The pixels, kept by the software renderer to make scaled copies from.
  SdlSurface pixels;
  Renderer* owner = nullptr;
  Impl* prev = nullptr;
  Impl* next = nullptr;
  ~Impl();
};

class Renderer {
 public:
  // `sdl` is owned by the caller (the Application backend), which destroys
  // this object first.
  Renderer(SDL_Renderer* sdl, int widthPixels, int heightPixels);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return sdl_; }
  // The output in pixels (a window's drawable, high-DPI pixels included).
  Size outputSize() const { return size_; }
  void setOutputSize(Size s);
  // The size the scene lays out in, in points, and the widest view of it:
  // the scene keeps the design height and shows the width the output's
  // shape gives, up to `widest` points, centred on the design area (see
  // fitScreen); the rest of the output is bars. Zero, the default, is the
  // output itself.
  void setDesignSize(Size design, float widest = 0);
  Size designSize() const { return design_.width > 0 ? design_ : size_; }
  // Output pixels per design point: what labels are rasterised at.
  float pixelScale() const { return scale_; }
  // The design area on the output, in pixels with y up.
  Rect viewport() const { return viewport_; }
  // What the scene draws on, in pixels with y up (the design area and the
  // width beside it), and the same in the scene's points.
  Rect visibleArea() const { return visible_; }
  Rect visiblePoints() const { return visiblePoints_; }
  // Painted into the bars (stretched to cover the whole output), instead of
  // a plain clear colour. Null: the clear colour.
  void setBarPicture(Ref<Texture> picture) { bars_ = std::move(picture); }
  // An output pixel (y up) as a design point.
  Vec2 toDesign(Vec2 pixel) const {
    return {(pixel.x - viewport_.origin.x) / scale_, (pixel.y - viewport_.origin.y) / scale_};
  }
  // Offscreen targets keep the presented frame, so a screenshot can read it
  // back as it was; a window's back buffer is undefined after presenting and
  // the frame is drawn again for the read-back instead.
  void setFramePersistent(bool persistent) { persistent_ = persistent; }
  // The surface a software renderer made by SDL_CreateSoftwareRenderer
  // draws into (a window's is found through the window); turned pictures
  // are drawn straight into it.
  void setSoftwareTarget(SDL_Surface* target) { target_ = target; }

  // Uploads a surface (not freed) as a texture named `name`.
  Ref<Texture> createTexture(std::string name, SDL_Surface* surface);
  // Loads a picture file from the asset directory; null when missing. With
  // deferred decoding, PNG and JPEG files are only opened for their size
  // here and decoded when first drawn: headless runs draw only for
  // screenshots, so most pictures never are. In a window they are decoded
  // at once on worker threads, while the screen that asked for them is
  // still being built, and the first draw waits for what is left.
  Ref<Texture> loadTexture(const std::string& fileName);
  enum class Decoding { Now, WhenDrawn, InBackground };
  void setDecoding(Decoding d) { decoding_ = d; }
  // Uploads a deferred picture's pixels; false when it has none.
  bool realise(Texture::Impl& texture);
  // A picture wanted soon: see UploadQueue.
  void prepareAhead(Texture::Impl& texture);
  // Uploads prepared pictures for up to `seconds` (at least one band); once
  // a frame, drawn or not.
  void uploadAhead(double seconds) { ahead_.upload(seconds); }
  std::size_t picturesAhead() const { return ahead_.size(); }
  std::uint64_t picturesDecoded() const { return decoded_; }

  // Clears, draws the tree under `root` with full affine transforms
  // (SDL_RenderGeometry), and presents. A node's draw() must not change the
  // tree.
  void renderFrame(Node& root);
  // Writes the last presented frame as PNG.
  bool savePNG(const std::string& path);
  std::uint64_t framesRendered() const { return frames_; }
  // Seconds the last frame's present took (the window system's share).
  double lastPresentSeconds() const { return presentSeconds_; }

  // Queues one textured quad (corners bl, br, tr, tl, already in SDL's
  // y-down pixels). Consecutive quads of the same texture and blending are
  // drawn in one call; `blend` false copies the texels as they are.
  void queueQuad(Texture::Impl& texture, bool blend, const SDL_Vertex (&corners)[4]);
  void flush() { batch_.flush(); }
  // Scaled copies the software path holds (for tests and the readout).
  std::size_t scaledCopies() const { return scaled_.count(); }

 private:
  friend struct Texture::Impl;
  friend class UploadQueue;
  void link(Texture::Impl* impl);
  void unlink(Texture::Impl* impl);
  void queueSoftwareQuad(Texture::Impl& texture, SDL_BlendMode mode,
                         const SDL_Vertex (&corners)[4]);
  bool drawTurned(Texture::Impl& picture, SDL_BlendMode mode, const SDL_Vertex (&corners)[4]);
  SDL_Surface* softwareTarget() const;
  void drawTree(Node& root);
  bool coversOutput(const SDL_Vertex (&corners)[4]) const;
  void clearOutput();
  void paintBars();
  void drawNode(Node& node, const Affine& parentToWorld, class RenderContext& ctx);

  void layOut();

  // `opaque`: -1 to look at the pixels, else whether they are.
  bool fill(Texture::Impl& texture, SDL_Surface* surface, int opaque = -1);

  SDL_Renderer* sdl_;
  Decoding decoding_ = Decoding::Now;
  std::uint64_t decoded_ = 0;
  std::uint32_t alphaFormat_ = 0;
  std::uint32_t solidFormat_ = 0;
  Size size_;
  Size design_;
  float scale_ = 1;
  Rect viewport_;
  Rect visible_;
  Rect visiblePoints_;
  float widest_ = 0;
  Ref<Texture> bars_;
  bool persistent_ = false;
  bool software_ = false;
  bool clearPending_ = false;
  SDL_Surface* target_ = nullptr;
  std::uint64_t frames_ = 0;
  double presentSeconds_ = 0;
  Texture::Impl* live_ = nullptr;
  QuadBatch batch_;
  ScaledCopies scaled_;
  UploadQueue ahead_;
  DecodeWorkers workers_;  // InBackground only
  std::uint64_t draws_ = 0;
};

}  // namespace engine
