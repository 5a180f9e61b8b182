// Sprite sheets: property-list parsing, frames drawn from a sheet (rotated
// and trimmed), and sheets that must be refused whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderKit.h"
#include "TestKit.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace renderkit;
using engine::Assets;
using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;

// The name becomes the key that the cache is asked for later. Both strings go into the XML
// unescaped, so they must not hold characters such as & or a bare <.
std::string frameEntry(const std::string& name, const std::string& body) {
  return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Builds the body of one frame under the format 2 key names. The three text values are pasted in
// as given, which lets a test pass a malformed one such as "{{0,0},{20}}". The sourceColorRect is
// the same for each frame, so it does not describe a trimmed one; the tests rely on offset and
// sourceSize for that.
std::string format2(const std::string& rect, bool rotated, const std::string& offset,
                    const std::string& source) {
  return "<key>frame</key><string>" + rect + "</string><key>offset</key><string>" + offset +
         "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
         "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" +
         source + "</string>";
}

// Several frameEntry() results may be joined with + to make the frames text.
std::string sheet(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>frames</key><dict>" +
         frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// The texture is named under both keys, so the sheet gives the same answer whichever of them is
// read. The size matches the 64 x 64 picture drawn in SetUp().
std::string meta(int format, const std::string& texture) {
  return "<key>format</key><integer>" + std::to_string(format) +
         "</integer><key>realTextureFileName</key><string>" + texture +
         "</string><key>size</key><string>{64,64}</string><key>textureFileName</key><string>" +
         texture + "</string>";
}

// Gives each test its own app, folder, picture and running scene.
class SpriteSheetTest : public ::testing::Test {
 protected:
  // The asset list and the frame cache are singletons that outlive a test, so both are emptied
  // here. Otherwise frames left by an earlier test would upset the exact cache sizes expected
  // below.
  void SetUp() override {
    app_ = std::make_unique<testkit::HeadlessApp>();
    dir_ = testkit::freshDir("sheet");
    Assets::getInstance().setDirectory(dir_);
    Assets::getInstance().clearMissing();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    // A 64 x 64 sheet: at (0,0) a 20 x 10 picture stored as is (left red,
    // right blue); at (30,0) the same picture stored turned clockwise (10
    // wide, 20 tall: red on top); at (50,40) a 10 x 10 green block.
    writePicture(dir_ + "/sheet.png", 64, 64, [](int x, int y) {
      // Two colours make the direction visible: a picture drawn mirrored or turned the wrong way
      // swaps red and blue at the sampled points.
      if (y < 10 && x < 20) return x < 10 ? kRed : kBlue;
      if (x >= 30 && x < 40 && y < 20) return y < 10 ? kRed : kBlue;
      if (x >= 50 && x < 60 && y >= 40 && y < 50) return kGreen;
      // Clear pixels expose a wrongly cut frame. If turned.png were cut 20 wide and 10 tall from
      // (30,0), x 30 to 39 would be red and x 40 to 49 clear, so the blue half would be absent.
      return kClear;
    });
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
  }

  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before a loader opens it.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name) << text;
  }

  // The rectangle of turned.png gives the upright size, 20 x 10, although the sheet stores it 10
  // wide and 20 tall. The rectangle of trimmed.png has blanks after its commas, which the parser
  // has to accept.
  std::string goodSheet() {
    return sheet(
        frameEntry("plain.png", format2("{{0,0},{20,10}}", false, "{0,0}", "{20,10}")) +
            frameEntry("turned.png", format2("{{30,0},{20,10}}", true, "{0,0}", "{20,10}")) +
            frameEntry("trimmed.png", format2("{{50, 40}, {10, 10}}", false, "{5,-5}", "{30,30}")),
        meta(2, "sheet.png"));
  }

  // Members are destroyed in reverse order, so the fixture lets go of the scene before the app
  // goes away.
  std::unique_ptr<testkit::HeadlessApp> app_;
  std::string dir_;
  engine::Ref<engine::Scene> scene_;
};

TEST_F(SpriteSheetTest, ReadsFramesOfTheUsualLayout) {
  write("good.plist", goodSheet());
  auto& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("good.plist", "sheet.png"));
  EXPECT_EQ(cache.size(), 3u);

  auto plain = cache.getSpriteFrameByName("plain.png");
  auto turned = cache.getSpriteFrameByName("turned.png");
  auto trimmed = cache.getSpriteFrameByName("trimmed.png");
  // Fatal on purpose: the lines below dereference all three.
  ASSERT_TRUE(plain && turned && trimmed);
  EXPECT_EQ(plain->getRect(), Rect(0, 0, 20, 10));
  EXPECT_FALSE(plain->isRotated());
  EXPECT_TRUE(turned->isRotated());
  // The size stays the upright one; only the rotated flag tells that width and height are swapped
  // in the texture.
  EXPECT_EQ(turned->getRect(), Rect(30, 0, 20, 10));
  EXPECT_EQ(trimmed->getOffset(), Vec2(5, -5));
  EXPECT_EQ(trimmed->getOriginalSize(), (Size{30, 30}));
  // Frames of one sheet share a single texture object.
  EXPECT_EQ(plain->getTexture().get(), trimmed->getTexture().get());
  // Names match in full, extension included.
  EXPECT_FALSE(cache.getSpriteFrameByName("plain"));

  auto sprite = engine::Sprite::createWithSpriteFrameName("trimmed.png");
  // The sprite takes the untrimmed 30 x 30 size and not the 10 x 10 block, so trimming a picture
  // does not change its layout.
  EXPECT_EQ(sprite->getContentSize(), (Size{30, 30}));
  EXPECT_EQ(sprite->getImageName(), "trimmed.png");
}

TEST_F(SpriteSheetTest, DrawsPlainTurnedAndTrimmedFramesUpright) {
  write("good.plist", goodSheet());
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("good.plist", ""));
  for (auto [name, pos] :
       {std::pair{"plain.png", Vec2(100, 100)}, std::pair{"turned.png", Vec2(200, 100)},
        std::pair{"trimmed.png", Vec2(300, 100)}}) {
    auto s = engine::Sprite::createWithSpriteFrameName(name);
    s->setPosition(pos);
    scene_->addChild(s);
  }
  // A stored-turned frame turned again on screen, both ways.
  for (auto [x, degrees] : {std::pair{400.f, 90.f}, std::pair{500.f, -90.f}}) {
    auto s = engine::Sprite::createWithSpriteFrameName("turned.png");
    s->setPosition(x, 100);
    s->setRotation(degrees);
    scene_->addChild(s);
  }
  app_->frames(1);
  Frame f = grab(dir_);
  // Positive degrees turn clockwise, so at 90 the red left half ends on top, and at -90 at the
  // bottom. Coordinates ending in .5 are pixel centres, which keeps the truncation in Frame::at()
  // away from pixel edges.
  EXPECT_EQ(f.at(400.5f, 105.5f), kRed);
  EXPECT_EQ(f.at(400.5f, 95.5f), kBlue);
  EXPECT_EQ(f.at(500.5f, 105.5f), kBlue);
  EXPECT_EQ(f.at(500.5f, 95.5f), kRed);
  for (float x : {100.f, 200.f}) {
    // Centred on x, the 20 x 10 picture covers x - 10 to x + 10 and y 95 to 105. The points 5.5 to
    // either side fall well inside the two colour halves.
    EXPECT_EQ(f.at(x - 5.5f, 100.5f), kRed) << x;
    EXPECT_EQ(f.at(x + 5.5f, 100.5f), kBlue) << x;
    EXPECT_EQ(f.at(x, 107.5f), kBackground) << x;  // 10 high, not 20
    EXPECT_EQ(f.at(x + 12.5f, 100.5f), kBackground) << x;
  }
  // The trimmed 10 x 10 block sits 5 right of and 5 below the 30 x 30 box's centre.
  EXPECT_EQ(f.at(305.5f, 95.5f), kGreen);
  // The block covers x 300 to 310 and y 90 to 100, so this point is just above it. Drawn without
  // its offset it would cover 295 to 305 by 95 to 105 and be green here.
  EXPECT_EQ(f.at(300.5f, 100.5f + 1), kBackground);
  EXPECT_EQ(f.at(305.5f, 89.5f), kBackground);
}

TEST_F(SpriteSheetTest, AcceptsOtherFormatsByTheirKeys) {
  // Format 3 names, an alias, and format 0 numbers with the texture named by
  // the metadata only.
  std::string v3 = frameEntry(
      "three.png",
      "<key>aliases</key><array><string>three_alias.png</string></array>"
      "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{20,10}</string>"
      "<key>spriteSourceSize</key><string>{10,20}</string>"
      "<key>textureRect</key><string>{{30,0},{20,10}}</string>"
      "<key>textureRotated</key><true/>");
  // Here the numbers are separate elements rather than brace strings, and there is no rotated key.
  // The original size, 12 x 14, differs from the 10 x 10 rectangle so that the two cannot be
  // confused.
  std::string v0 =
      frameEntry("zero.png",
                 "<key>x</key><integer>50</integer><key>y</key><integer>40</integer>"
                 "<key>width</key><integer>10</integer><key>height</key><integer>10</integer>"
                 "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
                 "<key>originalWidth</key><integer>12</integer><key>originalHeight</"
                 "key><integer>14</integer>");
  write("v3.plist", sheet(v3, meta(3, "sheet.png")));
  // In a sub-folder, the metadata's texture name is taken from there.
  std::filesystem::create_directory(dir_ + "/sub");
  // The copy gets a name that does not exist in the asset folder itself, so looking there instead
  // of beside the list would fail.
  std::filesystem::copy_file(dir_ + "/sheet.png", dir_ + "/sub/inner.png");
  write("sub/v0.plist", sheet(v0, meta(0, "inner.png")));
  auto& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("v3.plist", ""));
  // Loading a second sheet adds to the cache; three.png from the first is still found below.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/v0.plist", ""));
  auto three = cache.getSpriteFrameByName("three.png");
  ASSERT_TRUE(three);
  EXPECT_TRUE(three->isRotated());
  // An alias leads to the same frame object, not to a copy.
  EXPECT_EQ(cache.getSpriteFrameByName("three_alias.png").get(), three.get());
  auto zero = cache.getSpriteFrameByName("zero.png");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->getRect(), Rect(50, 40, 10, 10));
  EXPECT_EQ(zero->getOriginalSize(), (Size{12, 14}));
}

TEST_F(SpriteSheetTest, RefusesBrokenSheetsWhole) {
  // A good frame written ahead of the bad one. A loader that stored frames as it went would leave
  // this one behind, and the size check below would catch it.
  const std::string ok =
      frameEntry("ok.png", format2("{{0,0},{20,10}}", false, "{0,0}", "{20,10}"));
  struct Case {
    const char* label;
    std::string text;  // empty: the file is not written at all
  };
  // The texture is 64 x 64. "outside texture" reaches x = 50 + 20 = 70. "turned outside" would end
  // at y = 50 + 10 = 60 if flat, but turned it ends at 50 + 20 = 70. "cut short" stops inside the
  // first frame's entry.
  const Case cases[] = {
      {"absent", ""},
      {"not xml", "frames: plain.png 0 0 20 10"},
      {"cut short", goodSheet().substr(0, 200)},
      {"no frames", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>"},
      {"short rect",
       sheet(ok + frameEntry("bad.png", format2("{{0,0},{20}}", false, "{0,0}", "{20,10}")),
             meta(2, "sheet.png"))},
      {"word in rect",
       sheet(ok + frameEntry("bad.png", format2("{{0,0},{20,ten}}", false, "{0,0}", "{20,10}")),
             meta(2, "sheet.png"))},
      {"rotated as text", sheet(ok + frameEntry("bad.png",
                                                "<key>frame</key><string>{{0,0},{20,10}}</string>"
                                                "<key>rotated</key><string>yes</string>"),
                                meta(2, "sheet.png"))},
      {"outside texture",
       sheet(ok + frameEntry("bad.png", format2("{{50,50},{20,10}}", false, "{0,0}", "{20,10}")),
             meta(2, "sheet.png"))},
      // Fits when stored flat, not when stored turned (10 wide, 20 tall).
      {"turned outside",
       sheet(ok + frameEntry("bad.png", format2("{{0,50},{20,10}}", true, "{0,0}", "{20,10}")),
             meta(2, "sheet.png"))},
      {"unknown format", sheet(ok, meta(7, "sheet.png"))},
      {"no rectangle", sheet(ok + frameEntry("bad.png", "<key>offset</key><string>{0,0}</string>"),
                             meta(2, "sheet.png"))},
  };
  auto& cache = SpriteFrameCache::getInstance();
  int n = 0;
  for (const Case& c : cases) {
    // A name of its own for each case keeps one case from reading another's file and ties the
    // recorded entry to it.
    std::string name = "broken" + std::to_string(n++) + ".plist";
    if (!c.text.empty()) write(name, c.text);
    Assets::getInstance().clearMissing();
    EXPECT_FALSE(cache.addSpriteFramesWithFile(name, "sheet.png")) << c.label;
    EXPECT_EQ(Assets::getInstance().missing().count("sheet: " + name), 1u) << c.label;
    // Nothing empties the cache between cases, so a frame that slipped in would fail the later
    // cases as well.
    EXPECT_EQ(cache.size(), 0u) << c.label;
  }
}

TEST_F(SpriteSheetTest, MissingSheetTextureOrFrameIsRecorded) {
  write("good.plist", goodSheet());
  auto& cache = SpriteFrameCache::getInstance();
  // The list itself is good, so the failure is recorded against the picture, and no frames are
  // kept without their texture.
  EXPECT_FALSE(cache.addSpriteFramesWithFile("good.plist", "nowhere.png"));
  EXPECT_EQ(Assets::getInstance().missing().count("picture: nowhere.png"), 1u);
  EXPECT_EQ(cache.size(), 0u);

  EXPECT_FALSE(cache.getSpriteFrameByName("pao9.png"));
  // An unknown frame still yields a sprite, empty and of zero size, so callers get an object to
  // place.
  auto s = engine::Sprite::createWithSpriteFrameName("pao9.png");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->getSpriteFrame());
  EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
  EXPECT_EQ(Assets::getInstance().missing().count("frame: pao9.png"), 1u);
  // Unlike the create function, init reports the failure through its result.
  EXPECT_FALSE(s->initWithSpriteFrameName("pao9.png"));
}

TEST_F(SpriteSheetTest, EmptiedFrameCacheKeepsSpritesDrawing) {
  write("good.plist", goodSheet());
  auto& cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("good.plist", "sheet.png"));
  auto s = engine::Sprite::createWithSpriteFrameName("plain.png");
  s->setPosition(100, 100);
  scene_->addChild(s);
  // With both caches emptied, only the sprite's own references keep its frame and texture alive.
  cache.removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  EXPECT_EQ(cache.size(), 0u);
  app_->frames(1);
  EXPECT_EQ(grab(dir_).at(94.5f, 100.5f), kRed);
  // Loading again after emptying works.
  EXPECT_TRUE(cache.addSpriteFramesWithFile("good.plist", "sheet.png"));
  // Three again, the full sheet.
  EXPECT_EQ(cache.size(), 3u);
}

}  // namespace
