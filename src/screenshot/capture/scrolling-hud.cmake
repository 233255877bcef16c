# The scrolling capture's HUD and area border.
list(APPEND CAPTURE_SOURCES
  ScrollingCaptureHUDPanel.cpp
  ScrollingCaptureHUDView.cpp
  ScrollingCaptureHUDButton.cpp
  ScrollingCaptureStatusBadge.cpp
  ScrollingCapturePreviewView.cpp
  ScrollingCaptureStatus.cpp
  ScrollingCaptureGeometry.cpp
  ScrollingAreaBorderController.cpp
  ScrollingAreaBorderView.cpp)
