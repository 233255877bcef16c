# Sources of this part of the framework, relative to src/framework/.
list(APPEND FRAMEWORK_SOURCES
  jobs/Artifact.cpp jobs/OutputPolicy.cpp jobs/PlacedOutputs.cpp jobs/PendingOutput.cpp
  jobs/JobContext.cpp jobs/JobError.cpp jobs/JobNoteTemplates.cpp jobs/Job.cpp
  jobs/ProgressThrottle.cpp jobs/JobHistoryRecord.cpp jobs/JobHistoryFile.cpp jobs/JobEngine.cpp
  jobs/ItemMemoryBudget.cpp jobs/WhenJobEnds.cpp)
list(APPEND FRAMEWORK_DEPS)
