# Tests of the capture core's toast part: the remembered area, the self-timer and the capture toast.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/LastCaptureAreaTest.cpp
  screenshot/capture/ToastCardTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  screenshot/capture/ToastCardOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES CaptureToastOnDesktop)
