# The wallpaper library (the desktop icon hider is in src/capture).
list(APPEND CAPTURE_SOURCES WallpaperLibrary.cpp WallpaperLibraryScan.cpp)
list(APPEND CAPTURE_DEPS brimora_screenshot_model)
