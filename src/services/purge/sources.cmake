# Files of this area, relative to src/services.
list(APPEND SERVICES_SOURCES
  purge/PurgeLevel.cpp
  purge/TimerPurgeScheduler.cpp
  purge/ContentWindows.cpp
  purge/MemoryPurgeCenter.cpp)
