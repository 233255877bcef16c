# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  framework/jobs/ArtifactTest.cpp
  framework/jobs/OutputPolicyTest.cpp
  framework/jobs/ProgressThrottleTest.cpp
  framework/jobs/JobEngineTest.cpp
  framework/jobs/BatchJobTest.cpp
  framework/jobs/ItemMemoryBudgetTest.cpp
  framework/jobs/JobHistoryTest.cpp
  framework/jobs/FailureLogTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
