# Scene graph, scheduler, actions, menus, touch dispatch and the director.
target_sources(dunvel_engine PRIVATE
  src/Action.cpp
  src/Animate.cpp
  src/Director.cpp
  src/Menu.cpp
  src/Node.cpp
  src/Scene.cpp
  src/Scheduler.cpp
  src/TouchDispatch.cpp
)
