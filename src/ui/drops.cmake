# Sources of the ui/drops area, relative to src/ui.
list(APPEND UI_SOURCES)
