# Tests of what screenshots and recordings share: the area selection, the
# countdown and the desktop icon hider with its desktop picture settings.
list(APPEND BRIMORA_TEST_DEPS brimora_capture)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  capture/AreaSelectionGeometryTest.cpp capture/DesktopIconHiderTest.cpp capture/DesktopPictureSettingsTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  capture/AreaSelectionOnDesktopTest.cpp capture/CountdownOnDesktopTest.cpp capture/DesktopIconsOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES AreaSelectionOnDesktop CountdownOnDesktop DesktopIconsOnDesktop)
# The drag again on a screen scaled by two: corners on half logical pixels.
add_test(NAME desktop.AreaSelectionOnDesktopScaled
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display
          $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=AreaSelectionOnDesktop.*)
set_tests_properties(desktop.AreaSelectionOnDesktopScaled PROPERTIES
  ENVIRONMENT "QT_SCALE_FACTOR=2;BRIMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 300
  RESOURCE_LOCK ${BRIMORA_DESKTOP_SUITE_LOCK})
