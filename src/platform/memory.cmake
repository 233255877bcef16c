# Files of this area, relative to src/platform.
list(APPEND PLATFORM_SOURCES
  linux/MemoryPressureLevel.cpp
  linux/MemoryPressureMonitor.cpp
  linux/RelocationTable.cpp
  linux/ProgramPages.cpp
  linux/AllocatorTuning.cpp)
