#pragma once
// The scene tree and the progress record as JSON, for automated checks. The
// member names are a public interface: keep them stable.

#include <string>
#include <string_view>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

// A JSON string literal (quotes included); UTF-8 passes through, control
// characters are escaped.
std::string jsonString(std::string_view text);

// The class name of a node without its namespace ("HomeCR", "Sprite").
std::string nodeClassName(const engine::Node& node);

// `designScale` is the root layer's stretch (window / design size); world
// positions are divided by it so they read in design points.
std::string dumpScene(const engine::Node& root, engine::Vec2 designScale);

std::string dumpState();
