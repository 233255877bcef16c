# Screenshot renderer and Studio store benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES screenshot/ScreenshotBlurBench.cpp screenshot/StudioStoreBench.cpp
  screenshot/AnnotationRenderBench.cpp screenshot/StudioOcrBench.cpp screenshot/StudioPasteBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_screenshot_model brimora_screenshot_studio brimora_imaging)
