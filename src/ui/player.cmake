# The preview player's view, relative to src/ui.
list(APPEND UI_SOURCES player/PreviewPlayerView.cpp player/PreviewFrameView.cpp)
