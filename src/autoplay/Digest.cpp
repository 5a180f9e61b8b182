/*
 * Replays a recorded solution under a given random seed and reduces the run to a hash, a score and
 * a verdict that fit on one line. After each throw, play passes the running hash through ofWorld,
 * which folds in every body's motion, so the result depends on the whole sequence of throws.
 */
#include "autoplay/Digest.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <cstring>

#include "autoplay/LevelPlayer.h"
#include "engine/Application.h"
#include "engine/Random.h"
#include "game/GameCR.h"

namespace {
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// FNV-1a over the four bytes, lowest first. It hashes the bit pattern, so even 0.0 and -0.0 give
// different results.
std::uint64_t fold(std::uint64_t h, float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);  // libc++ 14 has no std::bit_cast
  for (int i = 0; i < 4; ++i) {
    h ^= bits & 0xffu;
    h *= kFnvPrime;
    bits >>= 8;
  }
  return h;
}
}  // namespace

std::uint64_t Digest::ofWorld(const b2World& world, std::uint64_t h) {
  // Bodies are folded in list order, so the same bodies in another order change the hash.
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const b2Vec2 p = b->GetPosition();
    const b2Vec2 v = b->GetLinearVelocity();
    for (float f : {p.x, p.y, b->GetAngle(), v.x, v.y, b->GetAngularVelocity()}) h = fold(h, f);
  }
  return h;
}

std::string Digest::Level::line() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d %d %016llx", mission, level, score,
                static_cast<unsigned long long>(hash));
  return text;
}

Digest::Level Digest::play(engine::Application& app, const Solution& solution, std::uint64_t seed) {
  Level out;
  out.mission = solution.mission;
  out.level = solution.level;
  out.hash = kFnvOffset;
  // Seeded before the level opens, so that random draws made while opening it repeat too.
  engine::Random::getInstance().seed(seed);
  LevelPlayer player([&app] { return app.frame(); });
  if (!player.openLevel(solution.mission, solution.level, solution.bottles)) {
    out.problem = "the level did not open";
    return out;
  }
  for (std::size_t i = 0; i < solution.throws.size(); ++i) {
    const LevelPlayer::Outcome o = player.play(solution.throws[i]);
    // Hashed before the outcome is checked, so the throw that ends the loop still counts.
    if (const GameCR* g = LevelPlayer::game(); g && g->world)
      out.hash = ofWorld(*g->world, out.hash);
    if (o != LevelPlayer::Outcome::Ended) {
      out.problem = "throw " + std::to_string(i + 1) + ": " + outcomeName(o);
      break;
    }
  }
  if (out.problem.empty()) player.settle(8.0);
  out.score = LevelPlayer::score();
  out.won = LevelPlayer::isWon();
  if (out.problem.empty() && !out.won)
    out.problem = std::to_string(LevelPlayer::cowsFreed()) + " of " +
                  std::to_string(LevelPlayer::cowsTotal()) + " cows freed";
  return out;
}
