# Tests of the display manager, relative to tests/.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_displays)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/displays/DisplayModeCatalogTest.cpp
  tools/displays/DisplayModelsTest.cpp
  tools/displays/DisplayManagerTest.cpp
  tools/displays/DisplayControlsTest.cpp
  tools/displays/DdcTest.cpp
  tools/displays/SerialWorkQueueTest.cpp
  tools/displays/DisplayKeysAndAudioTest.cpp
  tools/displays/DisplayBacklightTest.cpp
  tools/displays/DisplaysPageTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  tools/displays/DummyOutputs.cpp
  tools/displays/DisplaysOnDummyTest.cpp
  tools/displays/DisplayKeysOnDummyTest.cpp
  tools/displays/KeyGrabWatch.cpp
  tools/displays/DisplayDdcKeysOnDummyTest.cpp
  tools/displays/DisplaysPageOnDummyTest.cpp
  tools/displays/MenuBarDisplaysOnDummyTest.cpp)
# Key grabs of other clients, seen through the server's RECORD extension.
pkg_check_modules(XCB_RECORD REQUIRED IMPORTED_TARGET xcb-record)
list(APPEND BRIMORA_TEST_DEPS PkgConfig::XCB_RECORD)
# RandR modes and gamma ramps need the dummy Xorg server, one fresh server per suite.
foreach(suite DisplayListOnDummy DisplayModesOnDummy DisplayPowerOnDummy DisplayDimmingOnDummy DisplayKeysOnDummy
      DisplayDdcKeysOnDummy DisplaysPageOnDummy MenuBarDisplaysOnDummy)
  add_test(NAME desktop.${suite}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display --dummy $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=${suite}.*)
  set_tests_properties(desktop.${suite} PROPERTIES
    ENVIRONMENT "BRIMORA_BINARY=$<TARGET_FILE:brimora>;BRIMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300
    RESOURCE_LOCK ${BRIMORA_DESKTOP_SUITE_LOCK})
endforeach()
