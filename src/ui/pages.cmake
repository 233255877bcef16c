# Sources of the ui/pages area, relative to src/ui.
list(APPEND UI_SOURCES)
