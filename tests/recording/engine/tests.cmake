# Tests of the recording engine.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_engine)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  recording/engine/MovieDecoding.cpp
  recording/engine/PauseClockTest.cpp
  recording/engine/Yuv420ConversionTest.cpp
  recording/engine/CaptureSourcesTest.cpp
  recording/engine/ScreenRecorderTest.cpp
  recording/engine/RecordingMetadataTest.cpp
  recording/engine/PointerEventRecorderTest.cpp
  recording/engine/MovieCheckTest.cpp
  recording/engine/FfmpegRecorderProcessTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  recording/engine/MovieDecoding.cpp
  recording/engine/RecordingOnDesktopTest.cpp
  recording/engine/PointerRecordingOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES RecordingOnDesktop PointerRecordingOnDesktop)
