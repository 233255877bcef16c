# Tests of the recording's own overlays: the area border and the HUD.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_overlay)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES recording/overlay/RecordingOverlaysOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES RecordingOverlaysOnDesktop)
