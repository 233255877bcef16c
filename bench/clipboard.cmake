# The clipboard service's capture over a run of copies, beside the copyq server.
list(APPEND BRIMORA_BENCH_SOURCES clipboardCapture.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_clipboard)
