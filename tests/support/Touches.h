#pragma once
// One-finger touches through the director, in window points (design points
// on an 800 x 480 window).

#include "engine/Director.h"
#include "engine/Geometry.h"

namespace testkit {

inline void touchDown(engine::Vec2 p, int id = 1) {
  engine::Director::getInstance().touchesBegan({{id, p}});
}
inline void touchMove(engine::Vec2 p, int id = 1) {
  engine::Director::getInstance().touchesMoved({{id, p}});
}
inline void touchUp(engine::Vec2 p, int id = 1) {
  engine::Director::getInstance().touchesEnded({{id, p}});
}
inline void tap(engine::Vec2 p) {
  touchDown(p);
  touchUp(p);
}

}  // namespace testkit
