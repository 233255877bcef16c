# The command palette.
list(APPEND SHELL_SOURCES palette/CommandPaletteModal.cpp)
