# The capture toast and the remembered last area.
list(APPEND CAPTURE_SOURCES CaptureToastController.cpp CaptureToastLayout.cpp CaptureToastPanel.cpp
  CaptureToastView.cpp LastCaptureAreaStore.cpp)
