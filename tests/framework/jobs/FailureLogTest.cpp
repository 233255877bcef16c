// Failures a user is shown are logged with their cause, in the area of the
// tool, at warning level; details stay off until QT_LOGGING_RULES asks.
#include "JobEngineFixture.h"
#include "platform/Logging.h"
#include "support/LogCapture.h"
#include "ui/ToastFixture.h"

#include <QLoggingCategory>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FailureLogTestFile {

using FailureLog = JobEngineFixture;

TEST_F(FailureLog, AFailedJobAndAFailedBatchItemAreLoggedInTheToolsArea)
{
    startEngine();
    // Capturing has to start before the submits, or an early failure would be missed.
    LogCapture log;
    Job* job = engine->submit(QStringLiteral("Merge PDFs"), QStringLiteral("files.pdf-studio"), [](const JobContext&) {
        return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(QStringLiteral("No space left on device"))));
    });
    ASSERT_TRUE(finished(job));
    // The file is never created, as the work fails without opening it. The space in the name shows
    // that the path is logged unchanged.
    const QString input = pictures() + QStringLiteral("/holiday photo.png");
    Job* batch = engine->submitBatch(QStringLiteral("Convert"), QStringLiteral("images.convert"), {QUrl::fromLocalFile(input)},
                                     [](const QUrl&, const JobContext&) {
                                         return JobEngine::WorkResult(
                                             std::unexpected(JobError::systemFailure(QStringLiteral("Permission denied"))));
                                     });
    ASSERT_TRUE(finished(batch));

    // The tool id selects the category: files.pdf-studio logs to brimora.pdf, images.convert to
    // brimora.images.
    EXPECT_EQ(log.messages(QStringLiteral("brimora.pdf")),
              QStringList{QStringLiteral("files.pdf-studio: \"Merge PDFs\" failed: No space left on device")});
    // With its only item failed the batch fails as a whole too, yet the list must hold one
    // message: the item's, with its input path.
    EXPECT_EQ(log.messages(QStringLiteral("brimora.images")),
              QStringList{QStringLiteral("images.convert: \"Convert\" failed for %1: Permission denied").arg(input)});
    // The toast of the failure says nothing the log has not said.
    EXPECT_EQ(failuresShown.size(), 2);
}

TEST(FailureLogToast, AFailureToastIsLoggedOnceAndOtherToastsNever)
{
    ToastFixture f;
    LogCapture log;
    // This toast and the third carry the same warning symbol; the second has another one and must
    // stay out of the log.
    f.controller.show(QStringLiteral("Screenshot Not Saved"), QStringLiteral("Brimora-Capture.png: Read-only file system"),
                      QStringLiteral("exclamationmark.triangle.fill"), std::nullopt);
    f.controller.show(QStringLiteral("Copied"), QStringLiteral("#3B82F7"), QStringLiteral("checkmark.circle.fill"), std::nullopt);
    StudioToastOptions logged;
    // Says that the failure was logged where it arose, so showing it must not write a second
    // entry.
    logged.failureLogged = true;
    f.controller.show(QStringLiteral("Task Failed"), QStringLiteral("Already logged"),
                      QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, logged);
    EXPECT_EQ(log.messages(QStringLiteral("brimora.ui")),
              QStringList{QStringLiteral("Screenshot Not Saved: Brimora-Capture.png: Read-only file system")});
    // Counts across all brimora areas, because the check above would miss an entry in another
    // category. Each match adds one, and messages from other categories are ignored.
    int ours = 0;
    for (const LogCapture::Entry& entry : log.entries())
        ours += entry.category.startsWith(QLatin1String("brimora."));
    EXPECT_EQ(ours, 1) << "a toast that is no failure, or one logged where it arose, is not logged";
}

TEST(FailureLogRules, DetailsOfOneAreaAreSwitchedOnByItsCategory)
{
    EXPECT_TRUE(lcPdf().isWarningEnabled());
    EXPECT_FALSE(lcPdf().isDebugEnabled());
    // Each call replaces the rules set before it, so only the PDF area gains debug output here.
    QLoggingCategory::setFilterRules(QStringLiteral("brimora.pdf.debug=true"));
    EXPECT_TRUE(lcPdf().isDebugEnabled());
    EXPECT_FALSE(lcVideo().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("brimora.*.debug=true"));
    EXPECT_TRUE(lcVideo().isDebugEnabled());
    // Filter rules apply to the whole process; left in place, they would switch on details for
    // tests that run later.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcVideo().isDebugEnabled());
}

} // namespace FailureLogTestFile
