# Shortcuts, dispatcher, delivery, image files and the tool module.
list(APPEND CAPTURE_SOURCES ScreenshotShortcutController.cpp ScreenCaptureHelper.cpp
  CaptureClipboard.cpp CaptureTextRecognition.cpp CaptureFileNames.cpp ScreenshotToolModule.cpp
  ScreenshotShortcutSettingsView.cpp)
