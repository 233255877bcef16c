# Files of this area, relative to src/services.
list(APPEND SERVICES_SOURCES
  theme/Appearance.cpp
  theme/StudioTextStyle.cpp
  theme/ThemeManager.cpp
  theme/ToolTheme.cpp
  theme/StudioThemeRoot.cpp
  theme/AccentColorPickerRow.cpp
  theme/PanelScheme.cpp
  theme/EasedProgress.cpp)
