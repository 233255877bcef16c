# Tests of the area-selection overlay and the countdown.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_overlay)
