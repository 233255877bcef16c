# The home page and the tool chooser.
list(APPEND SHELL_SOURCES home/HomeView.cpp home/ToolChooserSheet.cpp)
