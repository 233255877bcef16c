# Tests of the window picker.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_picker)
list(APPEND BRIMORA_UNIT_TEST_SOURCES recording/picker/WindowPickerStateTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES recording/picker/WindowPickerOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES WindowPickerOnDesktop)
