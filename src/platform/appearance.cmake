# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES linux/SystemAppearanceSource.h linux/PortalAppearance.cpp)
