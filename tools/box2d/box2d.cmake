# Box2D from Debian's source package, compiled here with the game's own
# flags in the desktop and the browser build alike, with b2_math.h patched to
# take its trigonometry from the game (portable-math.patch). Debian's shared
# library is built with other flags against glibc's sinf, cosf and atan2f, so
# linking it would step other bits than the page does.
set(DUNVEL_BOX2D_SOURCE "" CACHE PATH
    "Debian's unpacked box2d source (fetched into the build tree when empty)")
set(_box2d_source "${DUNVEL_BOX2D_SOURCE}")
if(NOT _box2d_source)
  set(_box2d_source "${CMAKE_BINARY_DIR}/box2d/debian/source")
  if(NOT EXISTS "${_box2d_source}/include/box2d/b2_math.h")
    message(STATUS "Fetching Debian's box2d source package")
    execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/tools/box2d/fetch.sh"
                            "${CMAKE_BINARY_DIR}/box2d/debian" RESULT_VARIABLE _box2d_rc)
    if(_box2d_rc)
      message(FATAL_ERROR "Could not fetch Debian's box2d source package (needs deb-src access "
                          "through apt); or name an unpacked one with -DDUNVEL_BOX2D_SOURCE=DIR")
    endif()
  endif()
endif()
if(NOT EXISTS "${_box2d_source}/include/box2d/b2_math.h")
  message(FATAL_ERROR "No box2d source in ${_box2d_source}")
endif()

# A patched copy, made again when the source or the patch changes.
set(_box2d_patch "${PROJECT_SOURCE_DIR}/tools/box2d/portable-math.patch")
file(SHA256 "${_box2d_patch}" _box2d_hash)
file(REAL_PATH "${_box2d_source}" _box2d_real)
set(_box2d_copy "${CMAKE_BINARY_DIR}/box2d/patched")
set(_box2d_stamp "${_box2d_real} ${_box2d_hash}")
set(_box2d_old "")
if(EXISTS "${_box2d_copy}/stamp")
  file(READ "${_box2d_copy}/stamp" _box2d_old)
endif()
if(NOT _box2d_old STREQUAL _box2d_stamp)
  file(REMOVE_RECURSE "${_box2d_copy}")
  file(COPY "${_box2d_real}/include" "${_box2d_real}/src" DESTINATION "${_box2d_copy}")
  execute_process(COMMAND patch -s -p1 -i "${_box2d_patch}" WORKING_DIRECTORY "${_box2d_copy}"
                  RESULT_VARIABLE _box2d_rc)
  if(_box2d_rc)
    message(FATAL_ERROR "${_box2d_patch} does not apply to ${_box2d_real}")
  endif()
  file(WRITE "${_box2d_copy}/stamp" "${_box2d_stamp}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_box2d_patch}")

file(GLOB_RECURSE _box2d_sources CONFIGURE_DEPENDS "${_box2d_copy}/src/*.cpp")
add_library(box2d STATIC ${_box2d_sources})
target_include_directories(box2d SYSTEM PUBLIC "${_box2d_copy}/include"
                           PRIVATE "${_box2d_copy}/src")
target_link_libraries(box2d PUBLIC dunvel_math)
# Every flag of the game's trees (sanitizers, floating point) but not its
# warnings, which Box2D's code was not written against.
get_directory_property(_box2d_options COMPILE_OPTIONS)
list(FILTER _box2d_options EXCLUDE REGEX "^-W")
set_property(TARGET box2d PROPERTY COMPILE_OPTIONS ${_box2d_options})
add_library(box2d::box2d ALIAS box2d)
