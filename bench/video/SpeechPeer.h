#pragma once

// What the speech benchmarks share: the narration espeak-ng speaks and the
// pocketsphinx_continuous command they are timed against.

#include "framework/PermissionProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace speechpeer {

// Plain instructions of the kind a screen recording's narration holds, from
// the given sentence on, so clips made from different starts differ.
inline QString narration(int sentences, int first = 0)
{
    static const QStringList parts = {
        QStringLiteral("Open the settings window and choose the display you want to record."),
        QStringLiteral("Then press the red button and wait for the countdown to finish."),
        QStringLiteral("Move the pointer to the menu at the top and pick the second item."),
        QStringLiteral("When you are done, click stop and the editor opens by itself."),
        QStringLiteral("Trim the start of the clip and add a zoom where the dialog appears."),
        QStringLiteral("Finally export the movie and share the link with your team."),
    };
    QStringList text;
    for (int i = 0; i < sentences; ++i)
        text << parts[(first + i) % parts.size()];
    return text.join(QLatin1Char(' '));
}

struct Tools {
    QString espeak;
    QString ffmpeg;
    QString peer;
    bool complete() const { return !espeak.isEmpty() && !ffmpeg.isEmpty() && !peer.isEmpty(); }
};

inline Tools findTools()
{
    return {QStandardPaths::findExecutable(QStringLiteral("espeak-ng")),
            QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
            QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous"))};
}

// pocketsphinx_continuous on a 16 kHz WAV with the en-US model ours loads.
inline QStringList peerArguments(const QString& wav)
{
    const QString model = PermissionProbe::shared()->places().speechModelFolder;
    const QDir modelParent = QFileInfo(model).dir();
    return {QStringLiteral("-infile"), wav, QStringLiteral("-hmm"), model, QStringLiteral("-lm"),
            modelParent.filePath(QStringLiteral("en-us.lm.bin")), QStringLiteral("-dict"),
            modelParent.filePath(QStringLiteral("cmudict-en-us.dict")), QStringLiteral("-logfn"),
            QStringLiteral("/dev/null")};
}

} // namespace speechpeer
