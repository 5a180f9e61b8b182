# The engine in the browser (emscripten): its platform sources, and the link
# options every program built on it needs. DUNVEL_WEB_DATA is the staged data
# folder (tools/web/stage.sh's pack/) packed as /assets.
target_sources(dunvel_engine PRIVATE
  src/web/Fullscreen.cpp
  src/web/HttpFetch.cpp
  src/web/MainLoop.cpp
  src/web/Numbers.cpp
  src/web/PageCalls.cpp
  src/web/Persist.cpp
)
set(DUNVEL_WEB_DATA "" CACHE PATH "Staged data folder packed into the web build")
set(_web "${CMAKE_CURRENT_SOURCE_DIR}/src/web")
# A "$" inside a Ninja rule is lost, so the list comes from a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json"
     "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(dunvel_engine INTERFACE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_engine_page_ask\",\"_engine_page_background\",\"_engine_page_resize\",\"_engine_page_touch_cancel\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "SHELL:--pre-js ${_web}/page.js")
# The page's glue is linked in: a change to it links the game again.
set_property(TARGET dunvel_engine APPEND PROPERTY INTERFACE_LINK_DEPENDS "${_web}/page.js")
if(DUNVEL_WEB_DATA)
  target_link_options(dunvel_engine INTERFACE "SHELL:--preload-file ${DUNVEL_WEB_DATA}@/assets")
  # New data links the game again (the stamp is stage.sh's).
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL
                 set_property TARGET dunvel APPEND PROPERTY LINK_DEPENDS "${DUNVEL_WEB_DATA}/../stamp")
endif()
