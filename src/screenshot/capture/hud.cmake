# The all-in-one capture bar.
list(APPEND CAPTURE_SOURCES
  AllInOneCaptureHUDController.cpp AllInOneCaptureHUDLayout.cpp AllInOneCaptureHUDPanel.cpp
  AllInOneCaptureHUDView.cpp AllInOneCaptureHUDCaptureButton.cpp AllInOneCaptureHUDTimerChip.cpp
  AllInOneCaptureHUDToolButton.cpp)
