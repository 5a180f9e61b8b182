#pragma once
// Text drawn with a system font.
//
// The font is looked up by family name through fontconfig (the game's
// fonts.conf in the asset directory maps the family names it asks for);
// text with characters the font lacks falls back to a font that carries
// Chinese. Rendering goes through SDL2_ttf into a texture that is rebuilt only
// when the text, font, size or box changes.

#include <string>
#include <string_view>

#include "engine/Node.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
 public:
  // Without a box: content size is the text's size. With a box (dimensions
  // not zero): content size is the box, text wraps at its width and is
  // aligned inside it.
  // Text a label's font cannot show is drawn in a font for this language
  // (an fontconfig language tag such as "zh-cn"); empty turns that off.
  static void setFallbackLanguage(std::string language);
  static Ref<Label> create(std::string_view text, std::string_view fontFamily, float fontSize,
                           Size dimensions = {}, TextHAlign h = TextHAlign::Center,
                           TextVAlign v = TextVAlign::Top);
  Label();
  ~Label() override;

  // Invalid UTF-8 is stored with U+FFFD in place of each bad byte.
  void setString(std::string_view text);
  const std::string& getString() const { return text_; }
  const std::string& getFontName() const { return font_; }
  float getFontSize() const { return fontSize_; }
  Size getDimensions() const { return dimensions_; }
  // The family of the font file actually drawn with, after fontconfig's
  // mapping and the fallback for characters the requested font lacks.
  const std::string& getResolvedFontFamily() const;

  void draw(RenderContext& ctx, const Affine& toWorld) override;

  struct Impl;

 private:
  void rebuild();
  std::string text_;
  std::string font_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlign hAlign_ = TextHAlign::Center;
  TextVAlign vAlign_ = TextVAlign::Top;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
