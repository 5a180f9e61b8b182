# Drawing and backends. The tests write their own small pictures with
# SDL_image, read frames back the same way, and look at texture internals.
set(render_tests
  render_texture_test render/TextureTest.cpp
  render_sheet_test render/SpriteSheetTest.cpp
  render_draw_test render/DrawTest.cpp
  render_app_test render/ApplicationTest.cpp
  render_screen_fit_test render/ScreenFitTest.cpp
  render_stats_test render/FrameStatsTest.cpp
  render_desktop_test render/DesktopTest.cpp
  render_touch_input_test render/TouchInputTest.cpp)
while(render_tests)
  list(POP_FRONT render_tests name src)
  dunvel_add_engine_test(${name} ${src})
  target_link_libraries(${name} PRIVATE SDL2::SDL2 PkgConfig::SDL2_IMAGE)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/engine/src")
endwhile()
