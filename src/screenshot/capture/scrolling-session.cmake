# The scrolling capture session and auto-scroll.
list(APPEND CAPTURE_SOURCES ScrollingCaptureSessionController.cpp ScrollingSessionRules.cpp ScrollingAutoScroll.cpp)
list(APPEND CAPTURE_DEPS brimora_screenshot_scrolling)
