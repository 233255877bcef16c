# The scrolling capture's HUD and area border.
list(APPEND CAPTURE_SOURCES ScrollingCaptureHUDPanel.cpp)
