# The captures themselves: X11 grabs, the window picker, the portal.
list(APPEND CAPTURE_SOURCES ScreenCaptures.cpp CaptureGeometry.cpp CaptureScreens.cpp
  WindowPicker.cpp WindowPickerView.cpp ScreenshotPortal.cpp)
