# Sources of the ui/controls area, relative to src/ui.
list(APPEND UI_SOURCES)
