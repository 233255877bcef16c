# The benchmark facade, and with it the timing helpers every benchmark shares
# (PeerTiming.h, CpuTime.h, ResidentMemory.h, Waiting.h). The image corpus
# against optipng and jpegoptim, its screenshot taken by the capture core.
list(APPEND BRIMORA_BENCH_SOURCES facade/ImageCorpusBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_bench_facade brimora_screenshot_capture)
