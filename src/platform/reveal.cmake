# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES
  linux/FileManagerReveal.cpp)
