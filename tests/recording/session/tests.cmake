# Tests of the recording session: the store, the shortcuts and the library.
list(APPEND BRIMORA_TEST_DEPS brimora_recording_session)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  recording/session/RecordingLibraryTest.cpp
  recording/session/RecordingShortcutTest.cpp
  recording/session/RecordingSessionStoreTest.cpp
  recording/session/RecordingLibraryCardsTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  framework/movie/MovieFixtures.cpp
  recording/session/RecordingSessionOnDesktopTest.cpp
  recording/session/RecordingStartStopOnDesktopTest.cpp
  recording/session/RecordScreenPageOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES RecordingShortcutsOnDesktop RecordingStoreOnDesktop RecordingStartStopOnDesktop
  RecordScreenPageOnDesktop)
