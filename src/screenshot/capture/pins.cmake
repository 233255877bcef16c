# Pinned screenshots: manager, panel, view and drag-out.
list(APPEND CAPTURE_SOURCES PinnedScreenshotManager.cpp PinnedScreenshotPanel.cpp PinnedPanelWindowHints.cpp
  PinnedScreenshotView.cpp PinnedImageDragSource.cpp)
