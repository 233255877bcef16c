# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/drops/BrowserImageDownloadTest.cpp
  ui/drops/DragContentsTest.cpp
  ui/drops/DropHelpersTest.cpp
  ui/drops/DropStagingTest.cpp
  ui/drops/DropZoneTest.cpp
  ui/drops/LoopbackHttpServer.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
