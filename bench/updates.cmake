# The update checker's installer verification.
# The bug reporter's submission.
# The reporter's library reaches the shared update checker, whose configuration the program supplies.
list(APPEND BRIMORA_BENCH_SOURCES updates/VerifyInstallerBench.cpp bugReportSubmit.cpp
  ${PROJECT_SOURCE_DIR}/src/app/UpdateCheckerConfiguration.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_support)
