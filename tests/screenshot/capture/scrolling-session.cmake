# Scrolling capture session tests.
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/capture/ScrollingSessionTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/ScrollingCaptureDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ScrollingCaptureOnDesktop)

# The long page the desktop test captures, in a process of its own.
add_executable(brimora_scroll_page screenshot/capture/ScrollPage.cpp)
target_link_libraries(brimora_scroll_page PRIVATE Qt6::Widgets)
brimora_test_defaults(brimora_scroll_page)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_scroll_page)
