list(APPEND SERVICES_SOURCES
  localization/LocalizationCenter.cpp
  localization/TextFormat.cpp)
