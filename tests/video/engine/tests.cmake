# Tests of the video engine.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  video/engine/AutoZoomGeneratorTest.cpp
  video/engine/CaptionSubtitlesTest.cpp
  video/engine/CursorMotionTest.cpp
  video/engine/EditProjectTest.cpp
  video/engine/CompositeCacheTest.cpp
  video/engine/SceneArtworkTest.cpp
  video/engine/CameraBubbleTest.cpp
  video/engine/CanvasLayoutTest.cpp
  video/engine/OverlayImagesTest.cpp
  video/engine/PrivacyMasksTest.cpp
  video/engine/EditCompositionTest.cpp
  video/engine/EditCompositorTest.cpp
  video/engine/EditAudioRendererTest.cpp
  video/engine/WordTimestampTranscriberTest.cpp
  video/engine/SpeechPiecesTest.cpp
  video/engine/EditExportTest.cpp)
# Waveforms and the auto-blur frame scan.
list(APPEND BRIMORA_UNIT_TEST_SOURCES video/engine/RecordingAnalysisTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the video engine yet.
list(APPEND BRIMORA_TEST_DEPS brimora_video_engine brimora_video_engine_transcription)
