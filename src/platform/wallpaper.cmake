# The desktop picture and the desktop-icon covers' window hints.
list(APPEND PLATFORM_SOURCES x11/X11DesktopPicture.cpp)
