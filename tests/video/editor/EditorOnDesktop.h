#pragma once

#include "support/TempHome.h"
#include "video/engine/EditProject.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <optional>

// What the Studio Editor's desktop suites share.
namespace EditorOnDesktop {

// The recording's edit sidecar as saved; nothing while there is none.
inline std::optional<VideoEditProject> sidecarOf(const QString& recording)
{
    QFile file(VideoEditProject::sidecarPath(recording));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return VideoEditProject::decode(file.readAll());
}

// Runs xdotool to its end while this process serves events (the window it
// clicks is ours); true when it succeeded.
inline bool xdotoolServing(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace EditorOnDesktop
