# Screen recording benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES recording.cpp pointerRecorder.cpp areaSelection.cpp cameraWriter.cpp
  recordingsLibrary.cpp recordingStartStop.cpp recordScreenPage.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/PrivatePulseServer.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_recording_session brimora_recording_engine brimora_recording_overlay
  brimora_recording_camera Qt6::Widgets)
# The Record Screen page's benchmark runs a sound server of its own, as the tests do.
cmake_language(DEFER CALL target_include_directories brimora-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
