/*
 * Checks two singletons, a seeded number generator and an asset path helper. Because each
 * singleton keeps its state between tests, a test first seeds the generator, or sets the directory
 * and clears the list of missing files, before it looks at results.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/Assets.h"
#include "engine/Random.h"

using engine::Assets;
using engine::Random;

namespace {
std::vector<int> draw(std::uint64_t seed, int n) {
  auto& r = Random::getInstance();
  // Seeding restarts the shared generator, so two draws with equal seeds can be compared even
  // though they use the same object.
  r.seed(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.next());
  return out;
}
}  // namespace

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
  EXPECT_EQ(draw(42, 100), draw(42, 100));
  EXPECT_NE(draw(42, 100), draw(43, 100));
  EXPECT_NE(draw(0, 100), draw(1, 100));
}

TEST(Random, StaysInRangeAndSpreadsOverIt) {
  auto& r = Random::getInstance();
  r.seed(7);
  // Ten buckets over 0..2^31-1 and the low bit (callers often take % n): a
  // generator stuck in part of the range, or with a biased low bit, fails.
  std::array<int, 10> buckets{};
  int odd = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    int v = r.next();
    ASSERT_GE(v, 0);
    // The product is formed in long long because v * 10 overflows an int. The largest v,
    // 2147483647, gives 21474836470 / 2147483648 = 9, the last bucket.
    ++buckets[static_cast<std::size_t>(static_cast<long long>(v) * 10 / 2147483648LL)];
    odd += v & 1;
  }
  for (int count : buckets) EXPECT_NEAR(count, n / 10, n / 100);
  EXPECT_NEAR(odd, n / 2, n / 100);
}

TEST(Assets, PathsJoinTheDirectoryAndMissingFilesAreRecordedOnce) {
  auto& assets = Assets::getInstance();
  assets.setDirectory("/data/assets");
  EXPECT_EQ(assets.path("home_bg.jpg"), "/data/assets/home_bg.jpg");
  assets.setDirectory("/data/assets/");
  EXPECT_EQ(assets.path("home_bg.jpg"), "/data/assets/home_bg.jpg");
  assets.setDirectory("");
  EXPECT_EQ(assets.path("home_bg.jpg"), "home_bg.jpg");

  assets.clearMissing();
  assets.reportMissing("picture", "home_bg.jpg");
  assets.reportMissing("picture", "home_bg.jpg");
  assets.reportMissing("sound", "home_bg.jpg");
  EXPECT_EQ(assets.missing(),
            (std::set<std::string>{"picture: home_bg.jpg", "sound: home_bg.jpg"}));
  assets.clearMissing();
  EXPECT_TRUE(assets.missing().empty());
}
