# Screen recording benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES recording.cpp pointerRecorder.cpp areaSelection.cpp cameraWriter.cpp
  recordingsLibrary.cpp recordingStartStop.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_recording_session brimora_recording_engine brimora_recording_overlay
  brimora_recording_camera Qt6::Widgets)
