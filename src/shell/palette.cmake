# The command palette.
list(APPEND SHELL_SOURCES
  palette/CommandPaletteItems.cpp
  palette/CommandPaletteModal.cpp
  palette/CommandPaletteRow.cpp
  palette/CommandPaletteSearch.cpp
  palette/CommandPaletteServices.cpp)
list(APPEND SHELL_DEPS brimora_imaging)
