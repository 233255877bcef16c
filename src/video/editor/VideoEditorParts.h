#pragma once

class PlayheadClock;
class VideoEditActions;
class VideoEditDocument;
class VideoEditSelection;

// The parts of one editor that its timeline and inspector read and change.
struct VideoEditorParts {
    VideoEditDocument& document;
    VideoEditSelection& selection;
    VideoEditActions& actions;
    PlayheadClock& playhead;
};
