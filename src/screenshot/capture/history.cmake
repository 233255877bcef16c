# The capture history: store, window and sheet.
list(APPEND CAPTURE_SOURCES CaptureHistoryStore.cpp CaptureHistoryWindowController.cpp)
