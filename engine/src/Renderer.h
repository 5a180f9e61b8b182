#pragma once
// Internal: the drawing backend shared by the window and headless modes.
// Only engine sources include this; SDL stays out of the public headers.

#include <SDL_render.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class Node;
class Renderer;

// Every live texture is linked into its renderer's list, so the renderer can
// destroy the SDL textures before SDL does and leave the Impl empty: a
// Texture kept by a sprite after the renderer went away is then harmless.
struct Decode;

struct Texture::Impl {
  SDL_Texture* texture = nullptr;  // owned; null once the renderer is gone
  // A picture whose size was read from its file but whose pixels are not
  // decoded yet: they are, when it is first drawn.
  std::shared_ptr<Decode> decode;
  // No pixel lets anything through: drawn at full opacity it needs no
  // blending, which saves a read of every covered pixel.
  bool opaque = false;
  // The pixels, kept by the software renderer to make scaled copies from.
  SDL_Surface* pixels = nullptr;  // owned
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
  // A picture wanted soon (the next screen's, asked for as the switch to it
  // starts): once its worker has decoded it, it is uploaded a band of rows
  // at a time by uploadAhead(), so its first draw finds it on the GPU.
  void prepareAhead(Texture::Impl& texture);
  // Uploads prepared pictures for up to `seconds` (at least one band); once
  // a frame, drawn or not.
  void uploadAhead(double seconds);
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
  void flush();
  // Scaled copies the software path holds (for tests and the readout).
  std::size_t scaledCopies() const;

 private:
  friend struct Texture::Impl;
  void link(Texture::Impl* impl);
  void unlink(Texture::Impl* impl);
  void appendQuad(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex (&corners)[4]);
  void queueSoftwareQuad(Texture::Impl& texture, SDL_BlendMode mode,
                         const SDL_Vertex (&corners)[4]);
  SDL_Texture* scaledCopy(Texture::Impl& texture, const SDL_Rect& from, int w, int h);
  void dropScaled(const Texture::Impl* texture, std::uint64_t unusedSince);
  void drawTree(Node& root);
  bool coversOutput(const SDL_Vertex (&corners)[4]) const;
  bool drawTurned(Texture::Impl& picture, SDL_BlendMode mode, const SDL_Vertex (&corners)[4]);
  SDL_Surface* softwareTarget() const;
  void clearOutput();
  void paintBars();
  void drawNode(Node& node, const Affine& parentToWorld, class RenderContext& ctx);

  void layOut();

  // `opaque`: -1 to look at the pixels, else whether they are.
  bool fill(Texture::Impl& texture, SDL_Surface* surface, int opaque = -1);
  void startWorkers();
  void stopWorkers();
  struct Ahead;
  // Uploads bands of `ahead` until done or `deadline` (a performance
  // counter value, 0: none) passes; true when the picture is whole.
  bool uploadBands(Ahead& ahead, std::uint64_t deadline);
  void dropAhead(const Texture::Impl* impl);

  SDL_Renderer* sdl_;
  Decoding decoding_ = Decoding::Now;
  std::uint64_t decoded_ = 0;
  // Decoding workers (InBackground only).
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<std::shared_ptr<Decode>> jobs_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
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
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchMode_ = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // SDL's software renderer scales a picture anew on every draw, and its
  // linear filter is slow: a zoomed-out background cost most of a frame.
  // A picture drawn upright at one other size for more than a draw is
  // scaled once into a copy of that size, then copied pixel for pixel while
  // the size holds.
  struct Scaled {
    const Texture::Impl* source;
    SDL_Rect from;
    int w, h;
    SDL_Texture* copy;  // owned; null while the size was asked for once
    std::uint64_t used;
  };
  std::vector<Scaled> scaled_;
  struct Ahead {
    Texture::Impl* impl;
    std::shared_ptr<Decode> decode;
    SDL_Surface* surface = nullptr;  // owned once taken from the decode
    SDL_Texture* texture = nullptr;  // owned until whole
    int rows = 0;                    // uploaded so far
  };
  std::vector<Ahead> ahead_;
  std::uint64_t draws_ = 0;
};

}  // namespace engine
