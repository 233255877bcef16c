# Tests of the capture core's grab part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/capture/GrabGeometryTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/GrabDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES GrabOnDesktop)
# The same suite once more with Qt scaling every screen by 2.
add_test(NAME desktop.GrabOnDesktopScaled
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=GrabOnDesktop.*)
set_tests_properties(desktop.GrabOnDesktopScaled PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" TIMEOUT 300)
