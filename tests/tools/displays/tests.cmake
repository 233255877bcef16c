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
  tools/displays/DisplayDdcKeysOnDummyTest.cpp
  tools/displays/DisplaysPageOnDummyTest.cpp
  tools/displays/MenuBarDisplaysOnDummyTest.cpp)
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
# The panel's backlight is set through the login manager; a private bus stands in for the system one.
add_test(NAME unit.DisplayBacklightOnPrivateSystemBus
  COMMAND dbus-run-session -- sh -c "DBUS_SYSTEM_BUS_ADDRESS=\"\$DBUS_SESSION_BUS_ADDRESS\" exec \"\$0\" \"\$@\""
          $<TARGET_FILE:brimora_unit_tests> --gtest_filter=DisplayBacklight.*)
set_tests_properties(unit.DisplayBacklightOnPrivateSystemBus PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRIMORA_PRIVATE_SYSTEM_BUS=1" TIMEOUT 120)
