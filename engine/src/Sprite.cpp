#include "engine/Sprite.h"

#include "engine/Assets.h"
#include "engine/RenderContext.h"

namespace engine {

Sprite::Sprite() {
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ref<Sprite> Sprite::create() {
  return make<Sprite>();
}

Ref<Sprite> Sprite::create(std::string_view fileName) {
  auto sprite = make<Sprite>();
  sprite->initWithFile(fileName);
  return sprite;
}

Ref<Sprite> Sprite::createWithSpriteFrameName(std::string_view frameName) {
  auto sprite = make<Sprite>();
  sprite->initWithSpriteFrameName(frameName);
  return sprite;
}

Ref<Sprite> Sprite::createWithSpriteFrame(Ref<SpriteFrame> frame) {
  auto sprite = make<Sprite>();
  sprite->initWithSpriteFrame(std::move(frame));
  return sprite;
}

bool Sprite::init() {
  setSpriteFrame(nullptr);
  return true;
}

bool Sprite::initWithFile(std::string_view fileName) {
  // The name is kept even when the picture is missing, so scene dumps show
  // what was asked for.
  imageName_ = std::string(fileName);
  Ref<Texture> texture = TextureCache::getInstance().addImage(fileName);
  if (!texture) return false;
  setSpriteFrame(SpriteFrame::createWithTexture(std::move(texture)));
  return true;
}

bool Sprite::initWithSpriteFrameName(std::string_view frameName) {
  imageName_ = std::string(frameName);
  Ref<SpriteFrame> frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
  if (!frame) {
    Assets::getInstance().reportMissing("frame", frameName);
    return false;
  }
  setSpriteFrame(std::move(frame));
  return true;
}

bool Sprite::initWithSpriteFrame(Ref<SpriteFrame> frame) {
  if (!frame) return false;
  setSpriteFrame(std::move(frame));
  return true;
}

void Sprite::setSpriteFrame(Ref<SpriteFrame> frame) {
  // Animation frames often share one size, so the size change alone does not
  // say the picture changed.
  if (frame != frame_) markDrawnStateChanged();
  frame_ = std::move(frame);
  setContentSize(frame_ ? frame_->getOriginalSize() : Size{});
}

void Sprite::draw(RenderContext& ctx, const Affine& toWorld) {
  if (!frame_ || !frame_->getTexture()) return;
  Rect rect = frame_->getRect();
  Size original = frame_->getOriginalSize();
  Vec2 offset = frame_->getOffset();
  // A trimmed frame sits inside the untrimmed box, shifted by its offset.
  Rect quad((original.width - rect.size.width) / 2 + offset.x,
            (original.height - rect.size.height) / 2 + offset.y, rect.size.width, rect.size.height);
  ctx.drawTexture(*frame_->getTexture(), rect, frame_->isRotated(), quad, toWorld, getColor(),
                  getOpacity());
}

}  // namespace engine
