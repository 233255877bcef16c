# Shortcuts, dispatcher, delivery, image files and the tool module.
list(APPEND CAPTURE_SOURCES ScreenshotShortcutController.cpp ScreenCaptureHelper.cpp)
