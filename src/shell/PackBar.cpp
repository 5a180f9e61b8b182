/*
 * Shows how far a list of packs has arrived and runs a waiting callback once they are in. Entering
 * the screen asks for the packs and starts a timer; its ticks average their progress into the
 * width of the fill, and when all have arrived the timer stops, the bar hides and the callback
 * runs. An empty list counts as arrived.
 */
#include "shell/PackBar.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/Packs.h"

namespace {
// Often enough to move smoothly, rarely enough to cost nothing.
constexpr float kPollSeconds = 0.1f;
}  // namespace

engine::Ref<PackBar> PackBar::forLevel(int mission) {
  return engine::make<PackBar>(
      std::vector<std::string>{"play", "help", engine::format("mission%i", mission)});
}

engine::Ref<PackBar> PackBar::forCard(int mission) {
  // The first card is among the menus' own pictures.
  if (mission <= 1) return engine::make<PackBar>(std::vector<std::string>{});
  return engine::make<PackBar>(
      std::vector<std::string>{engine::format("mission%i", std::min(mission, 4))});
}

engine::Ref<PackBar> PackBar::forHelp() {
  return engine::make<PackBar>(std::vector<std::string>{"help"});
}

PackBar::PackBar(std::vector<std::string> packs) : packs_(std::move(packs)) {
  initWithFile("pack_bar.png");
  fill_ = engine::Sprite::create("pack_bar_fill.png");
  fill_->setAnchorPoint({0, 0.5f});
  const engine::Size track = getContentSize();
  // The fill hangs by its left edge, so scaling widens it rightwards from an even margin: a fill
  // 90 wide in a track 100 wide starts at 5.
  fill_->setPosition((track.width - fill_->getContentSize().width) / 2, track.height / 2);
  fill_->setScaleX(0);
  addChild(fill_);
  setVisible(!ready());
}

bool PackBar::ready() const {
  return std::all_of(packs_.begin(), packs_.end(),
                     [](const std::string& p) { return engine::packs::arrived(p); });
}

void PackBar::whenReady(std::function<void()> then) {
  if (ready()) {
    then();
    return;
  }
  then_ = std::move(then);
}

void PackBar::onEnter() {
  engine::Sprite::onEnter();
  if (ready()) return;
  for (const std::string& p : packs_) engine::packs::want(p);
  poll();
  schedule(
      "packs", [this] { poll(); }, kPollSeconds);
}

void PackBar::poll() {
  if (!ready()) {
    float sum = 0;
    for (const std::string& p : packs_) sum += std::clamp(engine::packs::progress(p), 0.0f, 1.0f);
    fill_->setScaleX(packs_.empty() ? 1.0f : sum / static_cast<float>(packs_.size()));
    return;
  }
  unschedule("packs");
  setVisible(false);
  // The callback is taken out before it runs, so it runs once and may itself set a new one.
  if (auto then = std::exchange(then_, nullptr)) then();
}
