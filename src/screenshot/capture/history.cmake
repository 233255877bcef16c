# The capture history: store, window and sheet.
list(APPEND CAPTURE_SOURCES CaptureHistoryItem.cpp CaptureHistoryStore.cpp CaptureHistoryGrid.cpp
  CaptureHistoryThumbnailView.cpp CaptureHistoryCard.cpp CaptureHistorySheetView.cpp
  CaptureHistoryWindowController.cpp)
