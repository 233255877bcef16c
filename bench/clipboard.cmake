# The clipboard service's capture over a run of copies, beside the copyq server,
# and its thumbnails beside ImageMagick.
list(APPEND BRIMORA_BENCH_SOURCES clipboardCapture.cpp clipboardThumbnails.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_clipboard)
# The history popup on its hot key, beside copyq show.
list(APPEND BRIMORA_BENCH_SOURCES clipboardPopup.cpp)
# The Clipboard Manager page's resident memory over 100 entries, beside copyq.
list(APPEND BRIMORA_BENCH_SOURCES clipboardPageMemory.cpp)
