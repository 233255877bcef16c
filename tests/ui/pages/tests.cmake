# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/pages/PageRulesTest.cpp
  ui/pages/ToolPageTest.cpp
  ui/pages/JobRowTest.cpp
  ui/pages/TaskHistoryViewTest.cpp
  ui/pages/PagesReviewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
