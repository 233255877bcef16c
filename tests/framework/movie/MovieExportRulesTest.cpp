/*
 * Checks three rules of movie export: which FFmpeg log lines reach Qt's logging, what result a
 * final status and an optional error give the caller, and what frame size a source gets inside a
 * box. The last two run a table of cases against one function each. The log test collects messages
 * through a handler that writes to a list behind a shared pointer, so that pointer has to be set
 * for as long as the handler is installed.
 */
#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieExportPreset.h"
#include "framework/movie/MovieExportStatus.h"
#include "framework/movie/MovieSource.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MovieExportRulesTestFile {

namespace {

struct LoggedLine {
    QtMsgType type;
    QString category;
    QString text;
};
// Qt takes a plain function as message handler, with no room for a context, so the list is reached
// through this pointer. While it is null, messages are dropped.
QList<LoggedLine>* logged = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (logged)
        logged->append({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

} // namespace

// FFmpeg's log goes through the program's logging: warnings and errors as
// warnings in their own category, an encoder's statistics nowhere.
TEST(FFmpegLogging, WarningsAndErrorsBecomeWarningsAndTheRestIsDropped)
{
    QList<LoggedLine> lines;
    logged = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(&capture);
    quietFFmpegLogging();
    av_log(nullptr, AV_LOG_INFO, "frame I:1     Avg QP:20.00  size: 1234\n");
    av_log(nullptr, AV_LOG_VERBOSE, "stream mapping\n");
    av_log(nullptr, AV_LOG_WARNING, "deprecated pixel format used\n");
    av_log(nullptr, AV_LOG_ERROR, "Invalid data found when processing input\n");
    // The old handler is put back before any assertion, since a failing ASSERT returns at once and
    // would leave the handler pointing at a list that no longer exists.
    qInstallMessageHandler(previous);
    logged = nullptr;
    ASSERT_EQ(lines.size(), 2);
    for (const LoggedLine& line : lines) {
        EXPECT_EQ(line.type, QtWarningMsg);
        EXPECT_EQ(line.category, QStringLiteral("brimora.ffmpeg"));
    }
    // The line break that ended the FFmpeg message is gone.
    EXPECT_EQ(lines[0].text, QStringLiteral("deprecated pixel format used"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Invalid data found when processing input"));
}

TEST(MovieExportOutcome, StatusAndErrorBecomeTheCallersResult)
{
    const MovieExportError libraryError = MovieExportError::ffmpeg(AVERROR(EIO));
    struct Case {
        MovieExportStatus status;
        std::optional<MovieExportError> error;
        bool succeeds;
        bool cancelled;
        QString domain;
        qint64 code;
        QString message;
    };
    const QString session = QStringLiteral("AVAssetExportSession");
    const QString failed = QStringLiteral("Video export failed.");
    // A cancellation wins even when an error is given with it. Any other status but completed is a
    // failure, also one that never reached an end, such as exporting. A given error supplies
    // domain, code and text; without one the code tells the statuses apart.
    const Case cases[] = {
        {MovieExportStatus::completed, std::nullopt, true, false, {}, 0, {}},
        {MovieExportStatus::cancelled, std::nullopt, false, true, {}, 0, {}},
        {MovieExportStatus::cancelled, libraryError, false, true, {}, 0, {}},
        {MovieExportStatus::failed, std::nullopt, false, false, session, 4, failed},
        {MovieExportStatus::failed, libraryError, false, false, QStringLiteral("FFmpeg"), AVERROR(EIO),
         QStringLiteral("Video export failed: Input/output error")},
        {MovieExportStatus::exporting, std::nullopt, false, false, session, 2, failed},
        {MovieExportStatus::unknown, std::nullopt, false, false, session, 0, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        const auto outcome = exportOutcome(c.status, c.error);
        ASSERT_EQ(outcome.has_value(), c.succeeds);
        // A successful outcome holds no error to look at.
        if (c.succeeds)
            continue;
        EXPECT_EQ(outcome.error().isCancellation(), c.cancelled);
        if (c.cancelled) {
            // A cancelled export must not show the text of a failed one.
            EXPECT_NE(outcome.error().localizedMessage(), failed);
            continue;
        }
        EXPECT_EQ(outcome.error().domain(), c.domain);
        EXPECT_EQ(outcome.error().code(), c.code);
        EXPECT_EQ(outcome.error().localizedMessage(), c.message);
    }
}

TEST(MovieExportPresets, FrameSizeFitsTheBoxWithoutGrowingAndStaysEven)
{
    const std::optional<QSize> hd = QSize(1280, 720);
    struct Case {
        QSize source;
        std::optional<QSize> box;
        QSize expected;
    };
    // The smaller of the two ratios decides, and never more than 1. For 1440x1080 these are 0.89
    // and 0.67, so the height gives 960x720. Rounding down to even would turn 1x1 into nothing,
    // hence the least size of 2x2.
    const Case cases[] = {
        {{1920, 1080}, hd, {1280, 720}},
        {{1280, 720}, hd, {1280, 720}},
        {{640, 480}, hd, {640, 480}},     // never scaled up
        {{1440, 1080}, hd, {960, 720}},   // height decides
        {{1080, 1920}, hd, {404, 720}},   // 405 rounded down to even
        {{3840, 1600}, hd, {1280, 532}},  // 533.3 rounded down to even
        {{721, 481}, std::nullopt, {720, 480}},
        {{1, 1}, std::nullopt, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedVideoSize(c.source, c.box), c.expected) << c.source.width() << "x" << c.source.height();
}

} // namespace MovieExportRulesTestFile
