#pragma once

#include "video/editor/VideoStudioEditorView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

// Lets the editor load its project (the placeholder one for a missing movie);
// false, with a line on standard error, when it has not after 30 s.
inline bool waitForLoadedEditor(VideoStudioEditorView& editor)
{
    QElapsedTimer loading;
    loading.start();
    while (!editor.isLoaded() && loading.elapsed() < 30000) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!editor.isLoaded())
        QTextStream(stderr) << "the editor did not load its placeholder project\n";
    return editor.isLoaded();
}
