# The desktop icon hider and the wallpaper library.
list(APPEND CAPTURE_SOURCES DesktopIconHider.cpp DesktopIconCover.cpp DesktopPictureSettings.cpp
  DesktopPictureSystemSource.cpp WallpaperLibrary.cpp WallpaperLibraryScan.cpp)
list(APPEND CAPTURE_DEPS brimora_screenshot_model)
