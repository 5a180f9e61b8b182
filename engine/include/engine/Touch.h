#pragma once
// One finger on the screen. Locations are in the scene's points (the design
// size, when the backend has one) with the origin at the bottom-left and y up.

#include "engine/Geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
 public:
  Touch(int id, Vec2 location)
      : id_(id), start_(location), previous_(location), location_(location) {}
  int getID() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  void moveTo(Vec2 p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 location_;
};

}  // namespace engine
