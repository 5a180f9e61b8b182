# Scene graph, scheduler, actions, menus, touch dispatch, director.
dunvel_add_engine_test(engine_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/core/ActionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/DirectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/MenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/PortableMathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/SchedulerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/TouchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/TransformTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/TreeTest.cpp
)
# Its own process: end() cannot be undone.
dunvel_add_engine_test(engine_core_end_tests ${CMAKE_CURRENT_LIST_DIR}/core/EndTest.cpp)
# Its own process: replaces the global allocator to count allocations.
dunvel_add_engine_test(engine_core_alloc_tests ${CMAKE_CURRENT_LIST_DIR}/core/AllocationTest.cpp)
# Its own process: owns the headless application for its lifetime.
dunvel_add_engine_test(engine_core_headless_tests ${CMAKE_CURRENT_LIST_DIR}/core/HeadlessTest.cpp)
