# Tests of the desktop part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/capture/DesktopIconHiderTest.cpp
  screenshot/capture/DesktopPictureSettingsTest.cpp screenshot/capture/WallpaperLibraryTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/DesktopIconsOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES DesktopIconsOnDesktop)
