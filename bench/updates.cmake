# The update checker's installer verification.
# The bug reporter's submission.
list(APPEND BRIMORA_BENCH_SOURCES updates/VerifyInstallerBench.cpp bugReportSubmit.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_support)
