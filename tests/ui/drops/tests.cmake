# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/drops/BrowserImageDownloadTest.cpp
  ui/drops/DragContentsTest.cpp
  ui/drops/DropHelpersTest.cpp
  ui/drops/DropStagingTest.cpp
  ui/drops/DropZoneTest.cpp
  ui/drops/DropZoneReviewTest.cpp
  ui/drops/StudioFileDropReceiverTest.cpp
  ui/drops/LoopbackHttpServer.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  ui/drops/DropsOnDesktopTest.cpp
  ui/drops/DesktopDrag.cpp
  ui/drops/LoopbackHttpServer.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES DropsOnDesktop)

# The other X client the drag tests drag from.
add_executable(brimora_drag_source ui/drops/DragSource.cpp)
target_link_libraries(brimora_drag_source PRIVATE Qt6::Widgets PkgConfig::XCB)
brimora_test_defaults(brimora_drag_source)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_drag_source)
