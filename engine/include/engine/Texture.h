#pragma once
// Textures, sprite frames and their caches.
//
// Pictures are looked up by file name in the asset directory. A picture that
// cannot be loaded is logged once ("missing picture: NAME"), recorded in
// Assets::missing(), and yields no texture; nothing throws.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Texture : public RefCounted {
 public:
  ~Texture() override;
  // In points: for a picture drawn at twice the pixels, half its pixels.
  Size getContentSize() const { return size_; }
  // The picture's name as asked for (also when its "@2x" file was loaded).
  const std::string& name() const { return name_; }
  // Pixels per point: 2 for a picture loaded from its "@2x" file, else 1.
  float pixelScale() const { return pixelScale_; }

  struct Impl;
  Impl* impl() const { return impl_.get(); }
  Texture(std::string name, Size size, std::unique_ptr<Impl> impl);

 private:
  friend class TextureCache;
  // Turns a texture loaded from a picture's "@2x" file into that picture.
  void servesAs(std::string name, float pixelScale);

  std::string name_;
  Size size_;
  float pixelScale_ = 1;
  std::unique_ptr<Impl> impl_;
};

// A rectangle of a texture, as named in a sprite sheet.
class SpriteFrame : public RefCounted {
 public:
  SpriteFrame(Ref<Texture> texture, Rect rectInTexture, bool rotated, Vec2 offset,
              Size originalSize);
  static Ref<SpriteFrame> createWithTexture(Ref<Texture> texture);

  const Ref<Texture>& getTexture() const { return texture_; }
  // In texture pixels, y down from the top-left (as in the sheet).
  Rect getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }

 private:
  Ref<Texture> texture_;
  Rect rect_;
  bool rotated_;
  Vec2 offset_;
  Size originalSize_;
};

class TextureCache {
 public:
  static TextureCache& getInstance();
  // Loads (or returns the cached) picture; null when it cannot be loaded.
  // On an output of more than kTwiceAbove pixels per point the picture's
  // "@2x" file is taken where there is one (see doubledName), drawn at the
  // same size in points. The choice is made per load: a cached picture
  // loaded at another density is loaded again.
  Ref<Texture> addImage(std::string_view fileName);
  static constexpr float kTwiceAbove = 1.25f;
  // "name@2x.png" for "name.png": the same picture drawn at twice the pixels.
  static std::string doubledName(std::string_view fileName);
  // Loads a picture the next screen will draw, as its switch starts: in a
  // window it is decoded and uploaded during the frames before the switch,
  // and it stays through the next removeAllButPrefetched() (that switch's).
  Ref<Texture> prefetch(std::string_view fileName);
  // A picture painted wider (or taller) than the box its sprite lays out
  // in: a sprite of it takes `box` as its size, and the picture is drawn
  // centred on that box, overhanging it evenly (a screen's backdrop that
  // reaches into the width a wide screen shows beside the design area,
  // while what sits on it keeps its places). Kept across cache clears.
  // The asset directory's "picture_boxes.txt" sets them too, a picture a
  // line: "name width height" (points).
  void setLayoutBox(std::string fileName, Size box);
  // The box of a picture: as set, else its own size.
  Size layoutBox(const Texture& texture);
  // Drops the cache's references; textures still used by sprites stay alive.
  void removeAllTextures();
  // The same, but for the pictures prefetched since the last call.
  void removeAllButPrefetched();
  std::size_t size() const { return textures_.size(); }

 private:
  struct Entry {
    Ref<Texture> texture;
    bool twice;  // loaded for an output that wants "@2x" files
  };
  std::map<std::string, Entry, std::less<>> textures_;
  std::map<std::string, Entry, std::less<>> coming_;
  std::map<std::string, Size, std::less<>> boxes_;
  std::map<std::string, Size, std::less<>> fileBoxes_;
  std::string boxesDir_;
  bool boxesRead_ = false;
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();
  // Reads an XML property-list sheet (frames/metadata layout) and its
  // texture. Returns false (and logs) when either cannot be read.
  bool addSpriteFramesWithFile(std::string_view plistFile, std::string_view textureFile);
  Ref<SpriteFrame> getSpriteFrameByName(std::string_view frameName) const;
  void addSpriteFrame(Ref<SpriteFrame> frame, std::string_view name);
  void removeSpriteFrames();
  std::size_t size() const { return frames_.size(); }

 private:
  std::map<std::string, Ref<SpriteFrame>, std::less<>> frames_;
};

}  // namespace engine
