# Tests of the recording camera: the recorder and the bubble.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_camera)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  recording/camera/CameraRecorderTest.cpp
  recording/camera/CameraChoiceTest.cpp
  recording/camera/CameraFrameDecoderTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  recording/camera/CameraBubbleOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES CameraBubbleOnDesktop)
