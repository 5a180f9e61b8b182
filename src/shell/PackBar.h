#pragma once
// A bar that fills while data a screen leads to (its packs: a mission's
// pictures, the help pages) is still arriving, hidden once it is in. It asks
// for its packs when it joins the screen, so a menu that shows one gets them
// first. Where every file is on disk (natively) it never shows.

#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"

class PackBar : public engine::Sprite {
 public:
  // What a level of the mission needs: the play screens' pictures, the help
  // its pause screen opens, the mission's own.
  static engine::Ref<PackBar> forLevel(int mission);
  // The help pages.
  static engine::Ref<PackBar> forHelp();
  // The card of a mission's pass screen (5: the final card): the first is
  // there from the start, the others come with their mission's pictures.
  static engine::Ref<PackBar> forCard(int mission);
  explicit PackBar(std::vector<std::string> packs);

  bool ready() const;
  // Runs once when the packs are in: at once when they already are. A later
  // call replaces an earlier one that has not run.
  void whenReady(std::function<void()> then);

  void onEnter() override;

 private:
  void poll();

  std::vector<std::string> packs_;
  engine::Ref<engine::Sprite> fill_;
  std::function<void()> then_;
};
