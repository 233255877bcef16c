# Tests of the Screenshot Studio store, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/studio/StudioValuesTest.cpp
  screenshot/studio/StudioLoadingTest.cpp
  screenshot/studio/StudioRenderingTest.cpp
  screenshot/studio/StudioSpillTest.cpp
  screenshot/studio/StudioScanTest.cpp
  screenshot/studio/StudioCanvasGeometryTest.cpp
  screenshot/studio/StudioPageTest.cpp
  screenshot/studio/StudioAnnotatingTest.cpp
  screenshot/studio/StudioToolbarTest.cpp
  screenshot/studio/StudioFindingsTest.cpp
  screenshot/studio/StudioRecognizedTextTest.cpp
  screenshot/studio/StudioKeyCommandsTest.cpp
  screenshot/studio/StudioCaptureSectionTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/studio/StudioLeftoversDesktopTest.cpp
  screenshot/studio/StudioPageDropsDesktopTest.cpp screenshot/studio/StudioProgramDesktopTest.cpp
  screenshot/studio/StudioFindingsDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioLeftovers StudioPageDropsOnDesktop StudioProgramOnDesktop
  StudioFindingsOnDesktop)
# The Studio store and page, for the tests that build them in process.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_studio)
# The style inspector and the output actions.
list(APPEND BRIMORA_UNIT_TEST_SOURCES screenshot/studio/StudioOutputTest.cpp screenshot/studio/StyleInspectorTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/studio/StudioOutputDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioOutputOnDesktop)
# The page's keyboard commands and captures into the Studio.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/studio/StudioKeysDesktopTest.cpp
  screenshot/studio/StudioCaptureDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioKeysOnDesktop StudioCaptureOnDesktop)
