#pragma once
// A node that draws a picture (a texture or a sprite frame), or nothing.

#include <string_view>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
 public:
  Sprite();  // an empty sprite: no picture, zero size, anchor (0.5, 0.5)

  static Ref<Sprite> create();
  // From a picture file. A missing picture gives an empty sprite (logged).
  static Ref<Sprite> create(std::string_view fileName);
  // From a frame of a loaded sprite sheet. A missing frame is logged as
  // "missing frame: NAME" and gives an empty sprite.
  static Ref<Sprite> createWithSpriteFrameName(std::string_view frameName);
  static Ref<Sprite> createWithSpriteFrame(Ref<SpriteFrame> frame);

  // Initialisers for subclasses (screens that are sprites with a background).
  // Each returns false when the picture could not be found.
  bool init();
  bool initWithFile(std::string_view fileName);
  bool initWithSpriteFrameName(std::string_view frameName);
  bool initWithSpriteFrame(Ref<SpriteFrame> frame);

  // Replaces the picture; the content size becomes the frame's size.
  void setSpriteFrame(Ref<SpriteFrame> frame);
  const Ref<SpriteFrame>& getSpriteFrame() const { return frame_; }
  // The picture or frame name this sprite was made from, or empty.
  const std::string& getImageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }

  void draw(RenderContext& ctx, const Affine& toWorld) override;

 private:
  Ref<SpriteFrame> frame_;
  std::string imageName_;
};

}  // namespace engine
