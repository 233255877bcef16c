# Tests of the wallpaper library (the icon hider's are in tests/capture).
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/capture/WallpaperLibraryTest.cpp)
