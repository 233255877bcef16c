# Tests of the capture core's grab part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/capture/GrabGeometryTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/GrabDesktopTest.cpp screenshot/capture/CaptureAreaDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES GrabOnDesktop CaptureAreaOnDesktop)
# The same suites once more with Qt scaling every screen by 2.
foreach(suite GrabOnDesktop CaptureAreaOnDesktop)
  add_test(NAME desktop.${suite}Scaled
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=${suite}.*)
  set_tests_properties(desktop.${suite}Scaled PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" TIMEOUT 300
    RESOURCE_LOCK ${BRIMORA_DESKTOP_SUITE_LOCK})
endforeach()
