# Platform services: settings, HTTP, sound, labels, host shell, random, assets.
dunvel_add_engine_test(engine_services_store_tests
  ${CMAKE_CURRENT_LIST_DIR}/services/SettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/RandomAssetsTest.cpp
)
target_link_libraries(engine_services_store_tests PRIVATE PkgConfig::SQLITE3)

dunvel_add_engine_test(engine_services_http_tests ${CMAKE_CURRENT_LIST_DIR}/services/HttpTest.cpp)

dunvel_add_engine_test(engine_services_audio_tests ${CMAKE_CURRENT_LIST_DIR}/services/AudioTest.cpp)
target_link_libraries(engine_services_audio_tests PRIVATE SDL2::SDL2 PkgConfig::SDL2_MIXER)

dunvel_add_engine_test(engine_services_label_tests ${CMAKE_CURRENT_LIST_DIR}/services/LabelTest.cpp)
target_link_libraries(engine_services_label_tests PRIVATE SDL2::SDL2 PkgConfig::SDL2_IMAGE)

dunvel_add_engine_test(engine_services_host_tests ${CMAKE_CURRENT_LIST_DIR}/services/HostTest.cpp)
