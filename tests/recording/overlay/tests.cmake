# Tests of the recording overlays: area selection, countdown, border and HUD.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_overlay)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  recording/overlay/AreaSelectionGeometryTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  recording/overlay/AreaSelectionOnDesktopTest.cpp
  recording/overlay/CountdownOnDesktopTest.cpp
  recording/overlay/RecordingOverlaysOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES AreaSelectionOnDesktop CountdownOnDesktop RecordingOverlaysOnDesktop)
# The drag again on a screen scaled by two: corners on half logical pixels.
add_test(NAME desktop.AreaSelectionOnDesktopScaled
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display
          $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=AreaSelectionOnDesktop.*)
set_tests_properties(desktop.AreaSelectionOnDesktopScaled PROPERTIES
  ENVIRONMENT "QT_SCALE_FACTOR=2;BRIMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 300
  RESOURCE_LOCK ${BRIMORA_DESKTOP_SUITE_LOCK})
