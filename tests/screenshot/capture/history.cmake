# Tests of the history part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/HistoryStoreTest.cpp
  screenshot/capture/HistorySheetTest.cpp)
