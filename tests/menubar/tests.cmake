# Tests of the menu bar and its panel, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  menubar/MenuBarPanelBasicsTest.cpp
  menubar/MenuBarRenderModelsTest.cpp
  menubar/MenuBarCardsTest.cpp
  menubar/MenuBarPanelSectionsTest.cpp
  menubar/MenuBarPanelModulesTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  menubar/MenuBarPopoverDesktopTest.cpp menubar/MenuBarCardsDesktopTest.cpp menubar/MenuBarPanelDesktopTest.cpp
  menubar/MenuBarPanelModulesDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES MenuBarPopoverOnDesktop
  MenuBarCardsOnDesktop MenuBarPanelOnDesktop MenuBarCaptureModulesOnDesktop MenuBarRecordingModulesOnDesktop
  MenuBarKeepAwakeOnDesktop MenuBarStashOnDesktop)

# A plain X client with one window of a chosen class.
add_executable(brimora_fixture_window menubar/FixtureWindow.cpp)
target_link_libraries(brimora_fixture_window PRIVATE PkgConfig::XCB)
target_compile_options(brimora_fixture_window PRIVATE -Wall -Wextra)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_fixture_window)
