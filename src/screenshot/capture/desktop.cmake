# The desktop icon hider and the wallpaper library.
list(APPEND CAPTURE_SOURCES DesktopIconHider.cpp WallpaperLibrary.cpp)
