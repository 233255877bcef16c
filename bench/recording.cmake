# Screen recording benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES recording.cpp pointerRecorder.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_recording_engine)
