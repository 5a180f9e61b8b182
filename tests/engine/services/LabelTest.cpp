#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestKit.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"

using engine::Assets;
using engine::Label;
using engine::Size;
using engine::TextHAlign;
using engine::TextVAlign;

namespace {

// The mapping the game's asset folder carries.
constexpr const char* kFontsConf = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family"><string>Arial Rounded MT Bold</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Comfortaa</string></edit>
    <edit name="weight" mode="assign" binding="strong"><const>bold</const></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>Hei</string></test>
    <edit name="family" mode="assign" binding="strong"><string>WenQuanYi Micro Hei</string></edit>
  </match>
</fontconfig>
)";

std::string assetsWithFontsConf() {
  static const std::string dir = [] {
    std::string d = testkit::freshDir("label-assets");
    std::ofstream(d + "/fonts.conf") << kFontsConf;
    return d;
  }();
  return dir;
}

constexpr const char* kShareText =
    "#Dunvel#虽然面临怪物无数，关卡艰难，Korrin宝宝肩负神圣使命，智勇双全，给予各种怪物又一次"
    "沉重打击，我已斩获夏日炎炎奖牌，总得分1000分，我都过关了你还怕什么！";

}  // namespace

TEST(Label, FindsTheGamesFamiliesThroughTheAssetFontsConf) {
  Assets::getInstance().setDirectory(assetsWithFontsConf());
  Label::setFallbackLanguage("zh-cn");
  struct Case {
    const char* family;
    const char* text;
    const char* resolved;
  };
  const Case cases[] = {
      {"Arial Rounded MT Bold", "12345", "Comfortaa"},
      {"Hei", "对不起，您的积分不够，加油", "WenQuanYi Micro Hei"},
      {"Hei", "abc", "WenQuanYi Micro Hei"},
      // Comfortaa has no Chinese: the whole text falls back to a font that has.
      {"Arial Rounded MT Bold", "现有3个", "WenQuanYi Micro Hei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.text);
    auto label = Label::create(c.text, c.family, 20);
    EXPECT_EQ(label->getResolvedFontFamily(), c.resolved);
    EXPECT_EQ(label->getFontName(), c.family);
    EXPECT_GT(label->getContentSize().width, 0);
  }
  // The fallback is the application's choice: without one the text stays in
  // the font asked for.
  Label::setFallbackLanguage("");
  EXPECT_EQ(Label::create("现有3个", "Arial Rounded MT Bold", 20)->getResolvedFontFamily(),
            "Comfortaa");
  Label::setFallbackLanguage("zh-cn");

  // Without the mapping the request lands on whatever the system picks.
  Assets::getInstance().setDirectory(testkit::freshDir("label-bare"));
  auto bare = Label::create("12345", "Arial Rounded MT Bold", 20);
  EXPECT_NE(bare->getResolvedFontFamily(), "Comfortaa");
  EXPECT_FALSE(bare->getResolvedFontFamily().empty());
}

TEST(Label, TheGeneratedAssetsMapTheGamesFamilies) {
  if (!std::ifstream(testkit::assetDir() + "/fonts.conf")) {
    GTEST_SKIP() << "no generated assets at " << testkit::assetDir();
  }
  Assets::getInstance().setDirectory(testkit::assetDir());
  EXPECT_EQ(Label::create("0", "Arial Rounded MT Bold", 28)->getResolvedFontFamily(), "Comfortaa");
  EXPECT_EQ(Label::create("提示", "Hei", 20)->getResolvedFontFamily(), "WenQuanYi Micro Hei");
}

TEST(Label, ContentSizeIsTheTextOrTheBox) {
  Assets::getInstance().setDirectory(assetsWithFontsConf());
  auto two = Label::create("88", "Arial Rounded MT Bold", 28);
  auto four = Label::create("8888", "Arial Rounded MT Bold", 28);
  EXPECT_GT(four->getContentSize().width, 1.6f * two->getContentSize().width);
  EXPECT_GE(two->getContentSize().height, 28);
  EXPECT_LT(two->getContentSize().height, 2 * 28);
  EXPECT_EQ(two->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

  const Size box{232, 150};
  for (const char* text : {"", "abc", kShareText}) {
    auto boxed = Label::create(text, "Hei", 10, box, TextHAlign::Left, TextVAlign::Top);
    EXPECT_EQ(boxed->getContentSize(), box) << text;
  }

  auto label = Label::create("1", "Arial Rounded MT Bold", 28);
  float narrow = label->getContentSize().width;
  label->setString("1000000");
  EXPECT_EQ(label->getString(), "1000000");
  EXPECT_GT(label->getContentSize().width, 3 * narrow);
  label->setString("");
  EXPECT_EQ(label->getContentSize().width, 0);
}

TEST(Label, InvalidUtf8IsReplacedNeverPassedOn) {
  Assets::getInstance().setDirectory(assetsWithFontsConf());
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, stored;
  };
  const Case cases[] = {
      {"\xFF", fffd},
      {"abc\xC3", "abc" + fffd},                        // cut in the middle of a character
      {"\xC0\xAF", fffd + fffd},                        // overlong "/"
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate half
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {std::string("a\0b", 3), "ab"},
      {"提示", "提示"},
  };
  for (const auto& c : cases) {
    auto label = Label::create(c.in, "Hei", 20, {200, 50}, TextHAlign::Left, TextVAlign::Top);
    EXPECT_EQ(label->getString(), c.stored);
    auto unboxed = Label::create("", "Arial Rounded MT Bold", 20);
    unboxed->setString(c.in);
    EXPECT_EQ(unboxed->getString(), c.stored);
    EXPECT_GT(unboxed->getContentSize().width, 0);
  }
}

namespace {

struct Ink {
  int pixels = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // image rows, y down
  int reddish = 0;
};

// Draws the labels over a black scene, saves the frame and measures the
// pixels that are not black.
class LabelPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<testkit::HeadlessApp>(400, 300);
    Assets::getInstance().setDirectory(assetsWithFontsConf());
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
  }
  void TearDown() override {
    engine::Director::getInstance().runWithScene(nullptr);
    scene_.reset();
    app_.reset();
  }

  Ink shoot(const std::string& name) {
    app_->frames(1);
    std::string path = testkit::freshDir("label-shot") + "/" + name + ".png";
    Ink ink;
    EXPECT_TRUE(engine::Director::getInstance().saveScreenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
      ADD_FAILURE() << "cannot read " << path;
      return ink;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    for (int y = 0; y < s->h; ++y) {
      auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
        if (r + g + b < 150) continue;
        ++ink.pixels;
        ink.reddish += (r > 150 && g < 90 && b < 90);
        ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
      }
    }
    SDL_FreeSurface(s);
    return ink;
  }

  std::unique_ptr<testkit::HeadlessApp> app_;
  engine::Ref<engine::Scene> scene_;
};

}  // namespace

TEST_F(LabelPixels, ChineseTextIsDrawnInTheNodeColour) {
  auto label = Label::create("保存成功", "Hei", 40);
  label->setPosition(200, 150);
  label->setColor({255, 40, 40});
  scene_->addChild(label);
  Ink ink = shoot("chinese");
  ASSERT_GT(ink.pixels, 400);
  EXPECT_GT(ink.reddish, ink.pixels / 2);
  Size s = label->getContentSize();
  // Centred on its position (anchor 0.5, 0.5), within the content box.
  EXPECT_GE(ink.minX, 200 - s.width / 2 - 1);
  EXPECT_LE(ink.maxX, 200 + s.width / 2 + 1);
  EXPECT_GE(ink.minY, 150 - s.height / 2 - 1);
  EXPECT_LE(ink.maxY, 150 + s.height / 2 + 1);
}

TEST_F(LabelPixels, LongChineseTextWrapsInsideItsBox) {
  const Size box{200, 200};
  auto label = Label::create(kShareText, "Hei", 16, box, TextHAlign::Left, TextVAlign::Top);
  label->setAnchorPoint({0, 0});
  label->setPosition(100, 50);  // box covers x 100..300, image rows 50..250
  scene_->addChild(label);
  Ink ink = shoot("wrap");
  EXPECT_EQ(label->getContentSize(), box);
  ASSERT_GT(ink.pixels, 0);
  EXPECT_GE(ink.minX, 100);
  EXPECT_LE(ink.maxX, 300);
  EXPECT_GT(ink.maxX, 260);  // lines run nearly the full width
  EXPECT_GE(ink.minY, 50);
  EXPECT_LT(ink.minY, 60);                 // top aligned
  EXPECT_GT(ink.maxY - ink.minY, 5 * 16);  // many lines, not one clipped line
}

TEST_F(LabelPixels, AlignsTheTextInsideTheBox) {
  struct Case {
    TextHAlign h;
    TextVAlign v;
    int expectX, expectY;  // where the ink's centre should be, image coordinates
  };
  // Box 300 x 200 with its bottom-left at (50, 50): image x 50..350, rows 50..250.
  const Case cases[] = {
      {TextHAlign::Left, TextVAlign::Top, 50 + 20, 50 + 12},
      {TextHAlign::Center, TextVAlign::Center, 200, 150},
      {TextHAlign::Right, TextVAlign::Bottom, 350 - 20, 250 - 12},
  };
  for (const auto& c : cases) {
    scene_->removeAllChildren();
    auto label = Label::create("HI", "Arial Rounded MT Bold", 24, {300, 200}, c.h, c.v);
    label->setAnchorPoint({0, 0});
    label->setPosition(50, 50);
    scene_->addChild(label);
    Ink ink = shoot("align");
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.expectX, 14);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2, c.expectY, 10);
  }
}

// Boxes narrower than a single character: every character becomes a line of
// its own, the last one included (it was read past the end of the text).
TEST(Label, CharactersWiderThanTheBoxWrapOneALine) {
  Assets::getInstance().setDirectory(assetsWithFontsConf());
  const char* texts[] = {"\x04", "W", "WW", "a W", "提示", "提。", "W "};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto label = Label::create(text, "Hei", 20, {3, 30}, TextHAlign::Left, TextVAlign::Top);
    EXPECT_EQ(label->getContentSize(), (Size{3, 30}));
    EXPECT_FALSE(label->getString().empty());
  }
}

namespace {

// The frame of a headless window of `w` x `h` pixels (a design area of
// `design` when not zero) showing one label, its bottom-left corner a
// quarter of the way into the area.
std::vector<Uint32> labelFrame(int w, int h, Size design, const char* text, float fontSize,
                               Size box, Size* contentSize) {
  engine::AppConfig config;
  config.headless = true;
  config.width = w;
  config.height = h;
  config.designWidth = static_cast<int>(design.width);
  config.designHeight = static_cast<int>(design.height);
  config.assetDir = assetsWithFontsConf();
  engine::Application app(config);
  auto scene = engine::Scene::create();
  const Size area = engine::Director::getInstance().getWinSize();
  auto label = Label::create(text, "Hei", fontSize, box, TextHAlign::Left, TextVAlign::Top);
  label->setAnchorPoint({0, 0});
  label->setPosition(area.width / 4, area.height / 4);
  scene->addChild(label);
  engine::Director::getInstance().runWithScene(scene);
  app.frame();
  *contentSize = label->getContentSize();
  const std::string path = testkit::freshDir("label-scale") + "/frame.png";
  std::vector<Uint32> pixels;
  EXPECT_TRUE(engine::Director::getInstance().saveScreenshot(path));
  engine::Director::getInstance().runWithScene(nullptr);
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return pixels;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    pixels.insert(pixels.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return pixels;
}

}  // namespace

// A window twice the design size draws text as finely as a label of twice
// the size drawn one point to a pixel, not as the small one stretched; the
// layout (content size, line breaks) stays the design one.
TEST(Label, TextIsRasterisedAtTheWindowsPixelScale) {
  struct Case {
    const char* text;
    Size box;
  };
  for (const Case& c : {Case{"Dunvel 1234", {}}, Case{"提示：积分不够 Score", {120, 60}}}) {
    SCOPED_TRACE(c.text);
    Size atDesign, atPixels, small;
    const Size box2{c.box.width * 2, c.box.height * 2};
    const auto scaled = labelFrame(800, 600, {400, 300}, c.text, 20, c.box, &atDesign);
    const auto fine = labelFrame(800, 600, {}, c.text, 40, box2, &atPixels);
    labelFrame(400, 300, {}, c.text, 20, c.box, &small);
    EXPECT_EQ(atDesign, small);
    ASSERT_EQ(scaled.size(), fine.size());
    int differing = 0, inked = 0;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
      inked += (fine[i] & 0xffffff) != 0x18181c;
      differing += scaled[i] != fine[i];
    }
    ASSERT_GT(inked, 200);
    EXPECT_LT(differing, inked / 20) << differing << " of " << inked << " inked pixels differ";
  }
}
