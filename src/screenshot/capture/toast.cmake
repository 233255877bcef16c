# The capture toast and the remembered last area.
list(APPEND CAPTURE_SOURCES CaptureToastController.cpp CaptureToastLayout.cpp CaptureToastPanel.cpp
  CaptureToastSymbolButton.cpp CaptureToastView.cpp LastCaptureAreaStore.cpp)
