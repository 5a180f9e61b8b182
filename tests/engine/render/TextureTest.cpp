// Pictures into textures: loading, the cache, missing files, and textures
// that outlive the cache or the whole backend.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "RenderKit.h"
#include "Renderer.h"
#include "TestKit.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace renderkit;
using engine::Assets;
using engine::TextureCache;

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<testkit::HeadlessApp>();
    dir_ = testkit::freshDir("texture");
    Assets::getInstance().setDirectory(dir_);
    Assets::getInstance().clearMissing();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
  }

  std::unique_ptr<testkit::HeadlessApp> app_;
  std::string dir_;
  engine::Ref<engine::Scene> scene_;
};

TEST_F(TextureTest, LoadsPngAndJpegOnceEach) {
  writePicture(dir_ + "/alpha.png", 6, 4, [](int x, int) { return x < 3 ? kClear : kRed; });
  writeSolid(dir_ + "/photo.jpg", 8, 5, kBlue);
  auto& cache = TextureCache::getInstance();
  std::size_t before = cache.size();
  auto png = cache.addImage("alpha.png");
  auto jpg = cache.addImage("photo.jpg");
  ASSERT_TRUE(png);
  ASSERT_TRUE(jpg);
  EXPECT_EQ(png->getContentSize(), (engine::Size{6, 4}));
  EXPECT_EQ(jpg->getContentSize(), (engine::Size{8, 5}));
  EXPECT_EQ(png->name(), "alpha.png");
  EXPECT_EQ(cache.addImage("alpha.png").get(), png.get());
  EXPECT_EQ(cache.size(), before + 2);
  EXPECT_TRUE(Assets::getInstance().missing().empty());

  auto sprite = engine::Sprite::create("photo.jpg");
  EXPECT_EQ(sprite->getContentSize(), (engine::Size{8, 5}));
  EXPECT_EQ(sprite->getImageName(), "photo.jpg");
  EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

// Headless runs draw little (screenshots only, in the game): a picture is
// opened for its size when loaded and decoded when first drawn; one off the
// view is never decoded, and one broken past its header is recorded then.
TEST_F(TextureTest, HeadlessPicturesAreDecodedWhenFirstDrawn) {
  writeSolid(dir_ + "/red.png", 10, 10, kRed);
  writeSolid(dir_ + "/photo.jpg", 12, 8, kBlue);
  writeSolid(dir_ + "/far.png", 10, 10, kRed);
  writeSolid(dir_ + "/whole.png", 64, 64, kRed);
  {
    // The header and a little more: the size reads, the pixels do not.
    std::ifstream in(dir_ + "/whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ + "/cut.png", std::ios::binary) << bytes.substr(0, 60);
  }
  const engine::Renderer& renderer = *engine::Director::getInstance().getRenderer();
  const auto before = renderer.picturesDecoded();
  struct Placed {
    const char* file;
    engine::Vec2 at;
    engine::Size size;
  };
  for (Placed p :
       {Placed{"red.png", {100, 100}, {10, 10}}, Placed{"photo.jpg", {200, 100}, {12, 8}},
        Placed{"far.png", {-100, 100}, {10, 10}}, Placed{"cut.png", {300, 100}, {64, 64}}}) {
    auto s = engine::Sprite::create(p.file);
    EXPECT_EQ(s->getContentSize(), p.size) << p.file;
    s->setPosition(p.at);
    scene_->addChild(s);
  }
  EXPECT_EQ(renderer.picturesDecoded(), before);
  EXPECT_TRUE(Assets::getInstance().missing().empty());

  Frame f = grab(dir_);
  EXPECT_EQ(f.at(100.5f, 100.5f), kRed);
  EXPECT_TRUE(near(f.at(200.5f, 100.5f), kBlue));
  EXPECT_EQ(f.at(300.5f, 100.5f), kBackground);
  EXPECT_EQ(renderer.picturesDecoded(), before + 2);
  EXPECT_EQ(Assets::getInstance().missing(), (std::set<std::string>{"picture: cut.png"}));
  app_->frames(3);
  EXPECT_EQ(renderer.picturesDecoded(), before + 2);
}

// In a window the next screen's pictures are asked for as the switch to it
// starts: decoded by a worker, uploaded a band of rows a frame, and kept
// through the switch's emptying of the cache, which takes everything else.
// One drawn before its upload ended is finished by that draw.
TEST_F(TextureTest, PrefetchedPicturesGoUpInBandsAndOutliveTheSwitch) {
  engine::Renderer& renderer = *engine::Director::getInstance().getRenderer();
  renderer.setDecoding(engine::Renderer::Decoding::InBackground);
  writeSolid(dir_ + "/wide.png", 1024, 1000, kRed);  // four bytes a pixel: 16 bands
  writeSolid(dir_ + "/soon.jpg", 40, 30, kBlue);
  writeSolid(dir_ + "/old.png", 8, 8, kRed);
  auto& cache = TextureCache::getInstance();
  auto old = cache.addImage("old.png");
  const auto before = renderer.picturesDecoded();
  auto wide = cache.prefetch("wide.png");
  auto soon = cache.prefetch("soon.jpg");
  ASSERT_TRUE(wide && soon);
  EXPECT_EQ(renderer.picturesAhead(), 2u);

  // Drawn at once: the draw waits for the worker and uploads it whole.
  auto early = engine::Sprite::create("soon.jpg");
  early->setPosition(700, 400);
  scene_->addChild(early);
  EXPECT_TRUE(near(grab(dir_).at(700.5f, 400.5f), kBlue));
  EXPECT_EQ(renderer.picturesAhead(), 1u);
  early->removeFromParent(true);

  // No time at all each call still moves one band.
  int calls = 0;
  while (renderer.picturesAhead() > 0 && calls < 10000) {
    renderer.uploadAhead(0);
    if (wide->impl()->decode == nullptr) ++calls;  // taken from the worker
    if (renderer.picturesAhead() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(calls, 16);
  ASSERT_NE(wide->impl()->texture, nullptr);
  EXPECT_EQ(renderer.picturesDecoded(), before + 2);

  cache.removeAllButPrefetched();
  EXPECT_EQ(cache.addImage("wide.png").get(), wide.get());
  EXPECT_EQ(cache.addImage("soon.jpg").get(), soon.get());
  EXPECT_NE(cache.addImage("old.png").get(), old.get());
  auto sprite = engine::Sprite::create("wide.png");
  sprite->setPosition(400, 240);
  scene_->addChild(sprite);
  EXPECT_EQ(grab(dir_).at(400.5f, 240.5f), kRed);
  EXPECT_EQ(renderer.picturesDecoded(), before + 2);  // its first draw decodes nothing
  // The next switch takes them too: one screen's pictures at a time.
  cache.removeAllButPrefetched();
  EXPECT_NE(cache.addImage("wide.png").get(), wide.get());
}

TEST_F(TextureTest, MissingOrBrokenPictureIsRecordedAndDrawsNothing) {
  writeSolid(dir_ + "/red.png", 10, 10, kRed);
  {
    FILE* f = std::fopen((dir_ + "/broken.png").c_str(), "wb");
    std::fputs("\x89PNG not really", f);
    std::fclose(f);
  }
  auto& cache = TextureCache::getInstance();
  std::size_t before = cache.size();
  for (const char* name : {"absent.png", "broken.png", ""}) {
    EXPECT_FALSE(cache.addImage(name)) << name;
    EXPECT_TRUE(Assets::getInstance().missing().count(std::string("picture: ") + name)) << name;
  }
  EXPECT_EQ(cache.size(), before);

  auto sprite = engine::Sprite::create("absent.png");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->getSpriteFrame());
  EXPECT_EQ(sprite->getContentSize(), (engine::Size{0, 0}));
  EXPECT_EQ(sprite->getImageName(), "absent.png");
  sprite->setPosition(100, 100);
  scene_->addChild(sprite);
  auto real = engine::Sprite::create("red.png");
  real->setPosition(200, 100);
  scene_->addChild(real);
  app_->frames(1);
  Frame f = grab(dir_);
  EXPECT_EQ(f.at(100.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(200.5f, 100.5f), kRed);
}

TEST_F(TextureTest, EmptiedCacheLeavesSpritesTheirTextures) {
  writeSolid(dir_ + "/red.png", 10, 10, kRed);
  auto sprite = engine::Sprite::create("red.png");
  sprite->setPosition(100, 100);
  scene_->addChild(sprite);
  auto first = TextureCache::getInstance().addImage("red.png");
  TextureCache::getInstance().removeAllTextures();
  EXPECT_EQ(TextureCache::getInstance().size(), 0u);
  first.reset();

  app_->frames(1);
  EXPECT_EQ(grab(dir_).at(100.5f, 100.5f), kRed);
  // The next request loads afresh rather than reviving the dropped entry.
  auto again = TextureCache::getInstance().addImage("red.png");
  EXPECT_NE(again.get(), sprite->getSpriteFrame()->getTexture().get());
}

TEST(TextureLifetime, TexturesHeldPastTheBackendAreEmptiedNotFreedTwice) {
  auto dir = testkit::freshDir("texture-life");
  writeSolid(dir + "/red.png", 10, 10, kRed);
  engine::Ref<engine::Sprite> survivor;
  engine::Ref<engine::Texture> texture;
  {
    testkit::HeadlessApp app;
    Assets::getInstance().setDirectory(dir);
    survivor = engine::Sprite::create("red.png");
    texture = survivor->getSpriteFrame()->getTexture();
    auto scene = engine::Scene::create();
    scene->addChild(survivor);
    engine::Director::getInstance().runWithScene(scene);
    grab(dir);
    ASSERT_NE(texture->impl()->texture, nullptr);
  }
  EXPECT_EQ(engine::Director::getInstance().getRenderer(), nullptr);
  EXPECT_EQ(TextureCache::getInstance().size(), 0u);
  EXPECT_EQ(texture->impl()->texture, nullptr);
  EXPECT_EQ(texture->impl()->owner, nullptr);

  // A later backend draws the old sprite as nothing and loads pictures anew.
  testkit::HeadlessApp next;
  Assets::getInstance().setDirectory(dir);
  auto fresh = engine::Sprite::create("red.png");
  fresh->setPosition(200, 100);
  survivor->setPosition(100, 100);
  engine::Director::getInstance().getRunningScene()->addChild(fresh);
  next.frames(1);
  Frame f = grab(dir);
  EXPECT_EQ(f.at(100.5f, 100.5f), kBackground);
  EXPECT_EQ(f.at(200.5f, 100.5f), kRed);
  survivor.reset();
  texture.reset();
  engine::Director::getInstance().runWithScene(engine::Scene::create());
}

// A dense output (more than 1.25 pixels per design point) draws a picture
// from its "@2x" file where one exists, at the picture's size in points: the
// layout, and what a scene dump shows, stay those of the 1x picture. A sheet's
// frame list, in points, finds its frames at doubled pixels in the 2x texture.
TEST(PictureDensity, DenseOutputsDrawTheTwiceFileAtTheSameSize) {
  auto dir = testkit::freshDir("texture-density");
  writeSolid(dir + "/pic.png", 10, 6, kRed);
  writeSolid(dir + "/pic@2x.png", 20, 12, kBlue);
  writeSolid(dir + "/solo.png", 10, 6, kRed);
  // Two 10 x 10 frames side by side; the 2x texture tells its frames apart
  // by other colours.
  auto halves = [](Rgba left, Rgba right, int side) {
    return [=](int x, int) { return x < side ? left : right; };
  };
  writePicture(dir + "/sheet.png", 20, 10, halves(kRed, kGreen, 10));
  writePicture(dir + "/sheet@2x.png", 40, 20, halves(kBlue, kWhite, 20));
  {
    std::string frames;
    for (const char* name : {"left.png", "right.png"}) {
      const int x = name[0] == 'l' ? 0 : 10;
      frames += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" +
                std::to_string(x) + ",0},{10,10}}</string></dict>";
    }
    std::ofstream(dir + "/sheet.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" << frames
        << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
  }
  struct Case {
    int w, h;  // the output; the design area is 800 x 480
    bool twice;
  };
  for (const Case c : {Case{800, 480, false}, Case{960, 576, false}, Case{1200, 720, true},
                       Case{1600, 960, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::AppConfig config;
    config.headless = true;
    config.width = c.w;
    config.height = c.h;
    config.designWidth = 800;
    config.designHeight = 480;
    config.assetDir = dir;
    engine::Application app(config);
    Assets::getInstance().clearMissing();
    const float scale = c.w / 800.0f;
    auto& cache = TextureCache::getInstance();
    auto pic = cache.addImage("pic.png");
    auto solo = cache.addImage("solo.png");
    ASSERT_TRUE(pic && solo);
    EXPECT_EQ(pic->getContentSize(), (engine::Size{10, 6}));
    EXPECT_EQ(pic->pixelScale(), c.twice ? 2.0f : 1.0f);
    EXPECT_EQ(pic->name(), "pic.png");
    EXPECT_EQ(solo->getContentSize(), (engine::Size{10, 6}));
    EXPECT_EQ(solo->pixelScale(), 1.0f);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist", ""));

    auto scene = engine::Scene::create();
    auto put = [&](engine::Ref<engine::Sprite> sprite, float x) {
      sprite->setPosition(x, 100);
      scene->addChild(sprite);
      return sprite;
    };
    auto a = put(engine::Sprite::create("pic.png"), 100);
    auto b = put(engine::Sprite::create("solo.png"), 200);
    auto right = put(engine::Sprite::createWithSpriteFrameName("right.png"), 300);
    auto left = put(engine::Sprite::createWithSpriteFrameName("left.png"), 400);
    engine::Director::getInstance().runWithScene(scene);
    EXPECT_EQ(a->getContentSize(), (engine::Size{10, 6}));
    EXPECT_EQ(right->getContentSize(), (engine::Size{10, 10}));
    app.frame();
    Frame f = grab(dir);
    // Design point (x, y) as the output pixel that covers it.
    auto at = [&](float x, float y) { return f.at(x * scale, y * scale); };
    EXPECT_EQ(at(100, 100), c.twice ? kBlue : kRed);
    EXPECT_EQ(at(200, 100), kRed);
    EXPECT_EQ(at(300, 100), c.twice ? kWhite : kGreen);
    EXPECT_EQ(at(400, 100), c.twice ? kBlue : kRed);
    // Edges where the 1x picture's are: 10 x 6 points around the centre.
    EXPECT_EQ(at(104.5f, 102.5f), c.twice ? kBlue : kRed);
    EXPECT_EQ(at(105.5f, 100), kBackground);
    EXPECT_EQ(at(100, 103.5f), kBackground);
    EXPECT_EQ(at(304.5f, 100), c.twice ? kWhite : kGreen);
    EXPECT_EQ(at(305.5f, 100), kBackground);
    EXPECT_TRUE(Assets::getInstance().missing().empty());
    engine::Director::getInstance().runWithScene(nullptr);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  }
}

// The choice follows the output: a picture asked for again after the
// window grew (or shrank) past the threshold comes from the other file.
TEST(PictureDensity, AskedAgainAfterAResizeTheOtherFileIsTaken) {
  auto dir = testkit::freshDir("texture-resize");
  writeSolid(dir + "/pic.png", 10, 6, kRed);
  writeSolid(dir + "/pic@2x.png", 20, 12, kBlue);
  engine::AppConfig config;
  config.headless = true;
  config.designWidth = 800;
  config.designHeight = 480;
  config.assetDir = dir;
  engine::Application app(config);
  engine::Renderer& renderer = *engine::Director::getInstance().getRenderer();
  auto& cache = TextureCache::getInstance();
  auto small = cache.addImage("pic.png");
  EXPECT_EQ(cache.addImage("pic.png").get(), small.get());
  renderer.setOutputSize({1600, 960});
  auto big = cache.addImage("pic.png");
  ASSERT_TRUE(small && big);
  EXPECT_EQ(small->pixelScale(), 1.0f);
  EXPECT_EQ(big->pixelScale(), 2.0f);
  EXPECT_EQ(big->getContentSize(), small->getContentSize());
  EXPECT_EQ(cache.addImage("pic.png").get(), big.get());
  renderer.setOutputSize({800, 480});
  EXPECT_EQ(cache.addImage("pic.png")->pixelScale(), 1.0f);
}

}  // namespace
