#pragma once

#include "services/purge/TimerPurgeScheduler.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

// An editor over a missing movie in a folder of its own: the default project on
// the placeholder duration, as the inspector benchmarks start from.
struct PlaceholderEditor {
    QTemporaryDir dir;
    TimerPurgeScheduler scheduler;
    VideoStudioEditorView view{QUrl::fromLocalFile(dir.filePath(QStringLiteral("bench.mov"))), scheduler};

    // Lets the editor load; false, with a line on standard error, when it has not after 30 s.
    bool load()
    {
        QElapsedTimer loading;
        loading.start();
        while (!view.isLoaded() && loading.elapsed() < 30000) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!view.isLoaded())
            QTextStream(stderr) << "the editor did not load its placeholder project\n";
        return view.isLoaded();
    }
};
