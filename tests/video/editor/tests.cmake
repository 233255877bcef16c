# Tests of the Studio Editor windows and the editor view.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  video/editor/VideoStudioWindowControllerTest.cpp
  video/editor/VideoStudioEditorViewTest.cpp
  video/editor/StudioTimelineViewTest.cpp
  video/editor/StudioInspectorPaneTest.cpp
  video/editor/StudioInspectorReviewTest.cpp
  video/editor/EditorActionsTest.cpp
  video/editor/InspectorSegmentPagesTest.cpp
  video/editor/InspectorCameraAudioPagesTest.cpp
  video/editor/InspectorCaptionsExportTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES video/editor/StudioEditorOnDesktopTest.cpp
  video/editor/InspectorCaptionsExportDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES StudioEditorOnDesktop CaptionsAndExportOnDesktop)
# The inspector's file dialog and pickers driven with xdotool.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES video/editor/InspectorOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES InspectorOnDesktop)
list(APPEND BRIMORA_TEST_DEPS brimora_video_editor)
