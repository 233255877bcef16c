#pragma once

#include "services/purge/TimerPurgeScheduler.h"
#include "video/editor/VideoStudioEditorView.h"

#include "ServeEventsUntil.h"

#include <QTemporaryDir>
#include <QTextStream>

// An editor over a missing movie in a folder of its own: the default project on
// the placeholder duration, as the inspector benchmarks start from.
struct PlaceholderEditor {
    QTemporaryDir dir;
    TimerPurgeScheduler scheduler;
    VideoStudioEditorView view{QUrl::fromLocalFile(dir.filePath(QStringLiteral("bench.mov"))), scheduler};

    // Lets the editor load; false, with a line on standard error, when it has not after 30 s.
    bool load()
    {
        if (serveEventsUntil([this] { return view.document().isLoaded(); }))
            return true;
        QTextStream(stderr) << "the editor did not load its placeholder project\n";
        return false;
    }
};
