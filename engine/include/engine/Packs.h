#pragma once
// Files that arrive while the game runs. In the browser the page fetches the
// data in packs: a start pack before the game starts (the home screen and the
// menus), then the others in the background or when the game asks for one.
// Natively every file is on disk from the start: every pack has arrived.
// A name the page does not know reads as arrived, so a screen that waits for
// one never waits forever.

#include <functional>
#include <string_view>

namespace engine::packs {

// Whether every file of the pack is on hand.
bool arrived(std::string_view pack);
// How much of the pack is on hand, 0 to 1 (1 once arrived).
float progress(std::string_view pack);
// Asks for the pack now, ahead of the background order. Idempotent.
void want(std::string_view pack);
// Whether the asset file (a name under the assets folder) is in a pack that
// has not arrived yet, and so will come in its turn.
bool coming(std::string_view asset);

}  // namespace engine::packs
