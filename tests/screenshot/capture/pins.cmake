# Tests of the pins part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/PinGeometryTest.cpp
  screenshot/capture/PinManagerTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/PinDesktopTest.cpp screenshot/capture/PinAreaDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES PinsOnDesktop PinAreaOnDesktop)

# The other application the drag-out test drops onto.
add_executable(brimora_pin_drop_target screenshot/capture/PinDropTarget.cpp)
target_link_libraries(brimora_pin_drop_target PRIVATE Qt6::Widgets)
brimora_test_defaults(brimora_pin_drop_target)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_pin_drop_target)
