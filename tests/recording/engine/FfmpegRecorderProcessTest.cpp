// The fallback recorder's stop when the program is slow to finish: the
// grace runs out, SIGTERM follows, and what the program leaves decides.
#include "recording/engine/FfmpegRecorderProcess.h"

#include "support/TempHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FfmpegRecorderProcessTestFile {

namespace {

// A stand-in that ignores "q" and, on SIGTERM, writes the output (a real
// movie, or bytes that are none) and exits as ffmpeg does after a signal.
QString slowRecorder(const QTemporaryDir& dir, bool leavesAMovie)
{
    const QString path = dir.filePath(leavesAMovie ? QStringLiteral("finishes") : QStringLiteral("breaks"));
    const QByteArray write = leavesAMovie
        ? "ffmpeg -nostdin -v error -f lavfi -i testsrc=duration=1:size=64x64:rate=10 -pix_fmt yuv420p \"$out\""
        : "echo not a movie > \"${out#file:}\"";
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/bash\nout=\"${@: -1}\"\ntrap '" + write + "; exit 255' TERM\nwhile :; do sleep 0.1; done\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(FfmpegRecorderProcess, AStopThatNeedsSIGTERMKeepsAFileThatPlays)
{
    for (const bool leavesAMovie : {true, false}) {
        SCOPED_TRACE(leavesAMovie ? "a movie" : "no movie");
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("Recording.mov"));
        FfmpegRecorderProcess recorder(slowRecorder(dir, leavesAMovie), QStringLiteral(":99"), output);
        std::optional<std::pair<int, bool>> finished;
        QObject::connect(&recorder, &FfmpegRecorderProcess::finished,
                         [&](int code, bool normally) { finished = {code, normally}; });
        recorder.start();
        ASSERT_TRUE(waitUntil([&] { return recorder.isRunning(); }));
        recorder.stop();
        // The grace, then the stand-in's own work: generous for a busy machine.
        ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }, FfmpegRecorderProcess::stopGraceMs + 30000));
        EXPECT_EQ(finished->first, leavesAMovie ? 0 : 255);
        EXPECT_TRUE(finished->second);
        EXPECT_TRUE(QFile::exists(output));
    }
}

} // namespace

} // namespace FfmpegRecorderProcessTestFile
