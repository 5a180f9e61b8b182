/*
 * Writes the node tree and the saved game state as JSON text. dumpScene walks the tree from the
 * root, one object a node with its children nested inside, and dumpState lists the fields of State
 * as they are at the call. Both build a single string by appending, and names and texts go through
 * jsonString, so odd bytes or quotes cannot break the result. Numbers are rounded to thousandths
 * and unusable ones become null, which keeps dumps easy to compare.
 */
#include "shell/SceneDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "progress/State.h"

namespace {

void appendNumber(std::string& out, double v) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Small rounding noise would make dumps differ between runs for no reason.
  double rounded = std::round(v * 1000.0) / 1000.0;
  // -0.0004 rounds to minus zero, which compares equal to zero and is replaced by the plain one.
  if (rounded == 0) rounded = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", rounded);
  out += buf;
}

void appendPair(std::string& out, engine::Vec2 p) {
  out += '[';
  appendNumber(out, p.x);
  out += ',';
  appendNumber(out, p.y);
  out += ']';
}

// Calls itself for the children one level deeper; depth only sets the indent. The scale is passed
// down unchanged, since world places are worked out afresh for each node.
void dumpNode(std::string& out, const engine::Node& node, engine::Vec2 scale, int depth) {
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + "{\"class\": " + jsonString(nodeClassName(node));

  std::string image;
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) image = sprite->getImageName();
  auto* item = dynamic_cast<const engine::MenuItem*>(&node);
  // Asked after the sprite test, so for a node that is both, the menu item's image name wins.
  if (item) image = item->getImageName();
  out += ", \"image\": " + (image.empty() ? std::string("null") : jsonString(image));

  out += ", \"tag\": " + std::to_string(node.getTag());
  out += ", \"pos\": ";
  appendPair(out, node.getPosition());
  engine::Vec2 world = node.getPosition();
  // A node kept at an edge of a wide screen is drawn beside its position.
  if (node.getEdge() != engine::Node::Edge::None) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 anchor = node.getAnchorPoint();
    // The anchor is a fraction of the size, so it is turned into a point inside the node and taken
    // through the node's own transform, which gives where it is really drawn within its parent.
    world = node.nodeToParentTransform().apply({anchor.x * size.width, anchor.y * size.height});
  }
  if (const engine::Node* parent = node.getParent()) {
    // A position is given in the parent's space, so the parent's transform is the one to apply. A
    // root without a parent keeps its position as it is.
    world = parent->nodeToWorldTransform().apply(world);
  }
  out += ", \"world\": ";
  // Dividing by the scale turns world places back into design units, so dumps from windows of
  // different sizes can be compared.
  appendPair(out, {world.x / scale.x, world.y / scale.y});
  out += ", \"scale\": ";
  appendPair(out, {node.getScaleX(), node.getScaleY()});
  out += ", \"rotation\": ";
  appendNumber(out, node.getRotation());
  out += node.isVisible() ? ", \"visible\": true" : ", \"visible\": false";
  out += ", \"opacity\": " + std::to_string(node.getOpacity());
  if (item) out += item->isEnabled() ? ", \"enabled\": true" : ", \"enabled\": false";
  if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
    out += ", \"text\": " + jsonString(label->getString());
  }

  const auto& children = node.getChildren();
  if (children.empty()) {
    out += ", \"children\": []}";
    return;
  }
  out += ", \"children\": [\n";
  for (std::size_t i = 0; i < children.size(); ++i) {
    dumpNode(out, *children[i], scale, depth + 1);
    out += i + 1 < children.size() ? ",\n" : "\n";
  }
  out += indent + "]}";
}

// Writes no comma or line end after the list; the caller adds them, because the last list of an
// object must have no comma.
void appendList(std::string& out, const char* name, const std::vector<int>& list) {
  out += "  ";
  out += jsonString(name);
  out += ": [";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(list[i]);
  }
  out += ']';
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8Length(std::string_view text) {
  // The text must not be empty, as the first byte is read without a test.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of plain ASCII. They end
  // in the last branch with stray continuation bytes and anything above F4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    // Narrowing the second byte is enough to refuse the bad forms: E0 80 80 is overlong and fails
    // because 80 is below A0, while ED A0 80 is a surrogate and fails because A0 is above 9F.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off at the end of the text is refused without
  // reading past it.
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

// Saved texts come from a file anyone may edit: a byte that is not UTF-8
// becomes U+FFFD, so the JSON stays valid whatever the file holds.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8Length(text.substr(i));
      if (n == 0) {
        out += "\\ufffd";
        // Only the bad byte is skipped, so a good character after it survives: FF 41 gives the
        // replacement and then A.
        ++i;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string nodeClassName(const engine::Node& node) {
  // Gives the class the object really has, not Node, because Node has virtual functions.
  const char* mangled = typeid(node).name();
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free rather than
  // delete. If it fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Only the last component; template arguments are not expected here.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

std::string dumpScene(const engine::Node& root, engine::Vec2 designScale) {
  // A zero scale counts as 1; dividing by it would turn the world places into null.
  if (designScale.x == 0) designScale.x = 1;
  if (designScale.y == 0) designScale.y = 1;
  std::string out;
  dumpNode(out, root, designScale, 0);
  out += '\n';
  return out;
}

std::string dumpState() {
  std::string out = "{\n";
  // number and text both end with a comma, so something must follow them in the object. The list
  // at the end closes it without one.
  auto number = [&out](const char* name, int v) {
    out += "  " + jsonString(name) + ": " + std::to_string(v) + ",\n";
  };
  auto text = [&out](const char* name, const std::string& v) {
    out += "  " + jsonString(name) + ": " + jsonString(v) + ",\n";
  };
  number("sWidth", State::sWidth);
  number("sHeight", State::sHeight);
  text("nameFront", State::nameFront);
  text("passCross", State::passCross);
  text("crossScore", State::crossScore);
  text("missionScore", State::missionScore);
  text("toolNum", State::toolNum);
  text("hideScore", State::hideScore);
  number("nowMissionNum", State::nowMissionNum);
  number("nowCrossNum", State::nowCrossNum);
  number("passCrossNum", State::passCrossNum);
  number("passMissionNum", State::passMissionNum);
  number("allScore", State::allScore);
  out +=
      std::string("  \"isMainMenuClick\": ") + (State::isMainMenuClick ? "true" : "false") + ",\n";
  appendList(out, "crossArray", State::crossArray);
  out += ",\n";
  appendList(out, "crossScoreArray", State::crossScoreArray);
  out += ",\n";
  appendList(out, "missionScoreArray", State::missionScoreArray);
  out += ",\n";
  appendList(out, "hideScoreArray", State::hideScoreArray);
  out += ",\n";
  appendList(out, "toolArray", State::toolArray);
  out += ",\n";
  appendList(out, "selectedArray", State::selectedArray);
  out += ",\n";
  appendList(out, "failArray", State::failArray);
  out += "\n}\n";
  return out;
}
