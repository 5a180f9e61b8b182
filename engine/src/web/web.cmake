# The engine in the browser (emscripten): its platform sources, and the link
# options every program built on it needs. The data is not linked in: the
# page fetches it in packs (tools/web/site.py) and writes it under /assets.
target_sources(dunvel_engine PRIVATE
  src/web/AppPlatform.cpp
  src/web/DesktopQuery.cpp
  src/web/FontLookup.cpp
  src/web/Fullscreen.cpp
  src/web/HostPlatform.cpp
  src/web/HttpFetch.cpp
  src/web/MainLoop.cpp
  src/web/Numbers.cpp
  src/web/Packs.cpp
  src/web/PageCalls.cpp
  src/web/Persist.cpp
)
set(_web "${CMAKE_CURRENT_SOURCE_DIR}/src/web")
# A "$" inside a Ninja rule is lost, so the list comes from a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json"
     "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(dunvel_engine INTERFACE
  -fexceptions
  # Size first (wasm-opt -Oz), and a source map instead of the debug
  # sections, so errors read as our own lines.
  -Oz
  -gsource-map
  --source-map-base=./
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_engine_page_ask\",\"_engine_page_background\",\"_engine_page_resize\",\"_engine_page_touch_cancel\",\"_engine_page_touch\",\"_engine_page_pack_arrived\",\"_engine_page_gesture\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "SHELL:--pre-js ${_web}/page.js")
# The page's glue is linked in: a change to it links the game again.
set_property(TARGET dunvel_engine APPEND PROPERTY INTERFACE_LINK_DEPENDS "${_web}/page.js")
