# The Studio window, its root view and the sidebar.
list(APPEND SHELL_SOURCES window/StudioWindow.cpp)
