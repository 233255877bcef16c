# Scrolling capture HUD tests.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/ScrollingHudGeometryTest.cpp
  screenshot/capture/ScrollingHudViewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/ScrollingHudDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ScrollingHudOnDesktop)
# The border and HUD again with Qt scaling every screen by 2.
add_test(NAME desktop.ScrollingHudOnDesktopScaled
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=ScrollingHudOnDesktop.*)
set_tests_properties(desktop.ScrollingHudOnDesktopScaled PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" TIMEOUT 300
  RESOURCE_LOCK ${BRIMORA_DESKTOP_SUITE_LOCK})
