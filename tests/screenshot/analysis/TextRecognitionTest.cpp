#include "screenshot/analysis/CascadeFaceDetector.h"
#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/analysis/TextFixture.h"
#include "support/ThreadsNamed.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QPainter>
#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace TextRecognitionTestFile {

namespace {

// Whether a found box sits on the painted one: inside it widened by `slack`
// pixels and covering most of it.
::testing::AssertionResult coversPart(const QRectF& found, const QRect& painted, QSize size, int slack = 6)
{
    const QRectF pixels(found.x() * size.width(), found.y() * size.height(), found.width() * size.width(),
                        found.height() * size.height());
    const QRectF widened = QRectF(painted).adjusted(-slack, -slack, slack, slack);
    const QRectF common = pixels.intersected(painted);
    if (widened.contains(pixels) && common.width() >= 0.9 * painted.width())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "found " << pixels.x() << "," << pixels.y() << " " << pixels.width() << "x"
                                         << pixels.height() << " painted " << painted.x() << "," << painted.y() << " "
                                         << painted.width() << "x" << painted.height();
}

} // namespace

TEST(SmartAnalysis, FindsSensitiveTextWithTheBoxesOfTheMatchedCharacters)
{
    const TextFixture fixture(QSize(1000, 420), 26,
                              {{QStringLiteral("Contact: alice@example.com today"), {30, 20}},
                               {QStringLiteral("Server 192.168.1.10 is up"), {30, 80}},
                               {QStringLiteral("Card 4111 1111 1111 1111 expires"), {30, 140}},
                               {QStringLiteral("Visit https://example.org/a now"), {30, 200}},
                               {QStringLiteral("Other 4111 1111 1111 1112 number"), {30, 260}},
                               {QStringLiteral("Backup 192.168.01.10 host"), {30, 320}}});
    const SmartScreenshotAnalysis analysis =
        ScreenshotAnalyzer::analyzeSmartNow(fixture.image, CascadeFaceDetector(), TextEngineSettings());
    ASSERT_EQ(analysis.lines.size(), 6u) << analysis.fullText.toStdString();
    EXPECT_EQ(analysis.lines[2].text, QStringLiteral("Card 4111 1111 1111 1111 expires"));
    EXPECT_TRUE(coversPart(analysis.lines[0].normRect, fixture.partRect(0, fixture.lines[0].text), fixture.image.size()));

    struct Expected {
        SensitiveFinding::Kind kind;
        size_t line;
        QString text;
    };
    const std::vector<Expected> expected{
        {SensitiveFinding::Kind::email, 0, QStringLiteral("alice@example.com")},
        {SensitiveFinding::Kind::ip, 1, QStringLiteral("192.168.1.10")},
        {SensitiveFinding::Kind::card, 2, QStringLiteral("4111 1111 1111 1111")},
        {SensitiveFinding::Kind::url, 3, QStringLiteral("https://example.org/a")},
    };
    ASSERT_EQ(analysis.findings.size(), expected.size()) << "no card for the Luhn-invalid number, no address with 01";
    for (size_t i = 0; i < expected.size(); ++i) {
        const SensitiveFinding& finding = analysis.findings[i];
        EXPECT_EQ(finding.kind, expected[i].kind) << i;
        EXPECT_EQ(finding.preview, expected[i].text);
        EXPECT_TRUE(coversPart(finding.normRect, fixture.partRect(expected[i].line, expected[i].text), fixture.image.size()))
            << expected[i].text.toStdString();
    }
    EXPECT_EQ(analysis.fullText.count(QLatin1Char('\n')), 5);
}

TEST(SmartAnalysis, ATallImageIsReadInStripsAndALineInTheirOverlapOnce)
{
    // 1000 × 5000: strips start at 0, 1820 and 3640; 1850…1890 lies in the first overlap.
    const TextFixture fixture(QSize(1000, 5000), 30,
                              {{QStringLiteral("First strip heading"), {40, 300}},
                               {QStringLiteral("Shared line mail bob@example.net"), {40, 1850}},
                               {QStringLiteral("Last strip footer"), {40, 4800}}});
    const auto lines = ScreenshotAnalyzer::recognizeLinesNow(fixture.image, TextEngineSettings());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->lines.size(), 3u) << lines->text.toStdString();
    EXPECT_EQ(lines->text, QStringLiteral("First strip heading\nShared line mail bob@example.net\nLast strip footer"));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(coversPart(lines->lines[i].normRect, fixture.partRect(i, fixture.lines[i].text), fixture.image.size()))
            << i;

    const SmartScreenshotAnalysis smart =
        ScreenshotAnalyzer::analyzeSmartNow(fixture.image, CascadeFaceDetector(), TextEngineSettings());
    EXPECT_EQ(smart.lines.size(), 3u);
    ASSERT_EQ(smart.findings.size(), 1u) << "the repeated line adds no second finding";
    EXPECT_EQ(smart.findings[0].preview, QStringLiteral("bob@example.net"));
    EXPECT_TRUE(coversPart(smart.findings[0].normRect, fixture.partRect(1, QStringLiteral("bob@example.net")),
                           fixture.image.size()));
}

TEST(TextRecognition, ATransparentPictureIsReadPixelForPixelWhateverItsDeviceRatio)
{
    // Dark text on a transparent ground, as a copied or dropped PNG may be; a
    // "@2x" file name gives the decoded image a device pixel ratio of 2.
    TextFixture fixture(QSize(700, 100), 30, {{QStringLiteral("Transparent hello"), {20, 30}}});
    QImage picture(fixture.image.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(fixture.font);
    painter.setPen(Qt::black);
    painter.drawText(fixture.lines[0].topLeft + QPoint(0, QFontMetrics(fixture.font).ascent()), fixture.lines[0].text);
    painter.end();
    picture.setDevicePixelRatio(2);

    const auto lines = ScreenshotAnalyzer::recognizeLinesNow(picture, TextEngineSettings());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->lines.size(), 1u) << lines->text.toStdString();
    EXPECT_EQ(lines->text, fixture.lines[0].text);
    EXPECT_TRUE(coversPart(lines->lines[0].normRect, fixture.partRect(0, fixture.lines[0].text), picture.size()));
}

TEST(TextRecognition, ReadsAVietnameseSentence)
{
    const QString sentence = QStringLiteral("Tiếng Việt có nhiều dấu thanh, chữ ơ, ư và đ rất đặc biệt.");
    const TextFixture fixture(QSize(1200, 120), 32, {{sentence, {30, 30}}});
    const auto lines = ScreenshotAnalyzer::recognizeLinesNow(fixture.image, TextEngineSettings());
    ASSERT_TRUE(lines.has_value());
    const QString read = lines->text.normalized(QString::NormalizationForm_C);
    const double errorRate = double(editDistance(read, sentence)) / sentence.size();
    EXPECT_LE(errorRate, 0.02) << read.toStdString();
}

TEST(TextRecognition, MissingLanguageDataIsAnErrorNotAnEmptyResult)
{
    const TextFixture fixture(QSize(400, 80), 30, {{QStringLiteral("Hello"), {10, 10}}});
    const auto lines =
        ScreenshotAnalyzer::recognizeLinesNow(fixture.image, {QString(), QStringLiteral("no-such-language")});
    ASSERT_FALSE(lines.has_value());
    EXPECT_EQ(lines.error(), TextRecognitionError::engineUnavailable);

    QImage blank(QSize(300, 100), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto empty = ScreenshotAnalyzer::recognizeLinesNow(blank, TextEngineSettings());
    ASSERT_TRUE(empty.has_value()) << "no text is no failure";
}

TEST(TextRecognition, TheInstalledDataIsTakenOnlyWhenWholeAndTheSystemsReadsWithoutIt)
{
    const QDir system(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"));
    QTemporaryDir models;
    ASSERT_TRUE(models.isValid());
    EXPECT_EQ(tessdataFolderIn(models.path()), QString()) << "nothing installed";
    ASSERT_TRUE(QFile::copy(system.filePath(QStringLiteral("vie.traineddata")), models.filePath(QStringLiteral("vie.traineddata"))));
    EXPECT_EQ(tessdataFolderIn(models.path()), QString()) << "one language of two";
    QFile empty(models.filePath(QStringLiteral("eng.traineddata")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(tessdataFolderIn(models.path()), QString()) << "a cut download";
    ASSERT_TRUE(empty.remove());
    ASSERT_TRUE(QFile::copy(system.filePath(QStringLiteral("eng.traineddata")), empty.fileName()));
    EXPECT_EQ(tessdataFolderIn(models.path()), QDir(models.path()).absolutePath());

    // The installed data gone: the settings name the system's data, which still reads.
    QTemporaryDir removed;
    const TextEngineSettings fallback{tessdataFolderIn(removed.path())};
    EXPECT_TRUE(fallback.dataPath.isEmpty());
    const TextFixture fixture(QSize(700, 80), 30, {{QStringLiteral("Quarterly invoice 4821 is overdue"), {10, 10}}});
    const auto lines = ScreenshotAnalyzer::recognizeLinesNow(fixture.image, fallback);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->text, fixture.lines[0].text);
}

TEST(TextRecognition, OneEngineServesEveryThreadInTurnStartsNoThreadsAndGoesWhenReleased)
{
    const TextFixture fixture(QSize(400, 80), 30, {{QStringLiteral("Hello"), {10, 10}}});
    releaseIdleTextEngines();
    const int before = liveTextEngineCount();
    const auto readOnAThread = [&](int* during, int* threads) {
        std::unique_ptr<QThread> thread(QThread::create([&] {
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(recognizeTextLines(fixture.image).has_value());
            *during = liveTextEngineCount();
            *threads = threadsNamed("ocr-probe");
        }));
        thread->setObjectName(QStringLiteral("ocr-probe"));
        thread->start();
        return thread->wait(QDeadlineTimer(60000));
    };
    int during = -1;
    int threads = -1;
    ASSERT_TRUE(readOnAThread(&during, &threads));
    EXPECT_EQ(during, before + 1) << "three reads, one engine";
    // The library's own teams would be threads started by this one, spinning
    // between the network's regions.
    EXPECT_EQ(threads, 1) << "the engine's thread started threads of the library's own";
    // The engine outlives its thread, and the next thread's reads take it up.
    EXPECT_EQ(liveTextEngineCount(), before + 1);
    ASSERT_TRUE(readOnAThread(&during, &threads));
    EXPECT_EQ(during, before + 1) << "a second engine was loaded beside the idle one";
    EXPECT_EQ(threads, 1);
    releaseIdleTextEngines();
    EXPECT_EQ(liveTextEngineCount(), before) << "the idle engine was not freed";
}

TEST(TextRecognition, LinesReadSideBySideComeOutAsOneEngineReadsThemInTheirOrder)
{
    // Twelve lines of one column, and a heading block of its own on the right.
    const QStringList words = QStringLiteral("report server window capture folder settings network update release "
                                             "notes account number mail image paste copy")
                                  .split(QLatin1Char(' '));
    std::vector<TextFixture::Line> placed;
    for (int row = 0; row < 12; ++row) {
        QStringList line;
        for (int i = 0; i < 6; ++i)
            line.append(words[(row * 5 + i * 3) % words.size()]);
        placed.push_back({line.join(QLatin1Char(' ')), QPoint(40, 40 + row * 34)});
    }
    placed.push_back({QStringLiteral("Quarterly invoice"), QPoint(900, 40)});
    const TextFixture fixture(QSize(1240, 480), 20, std::move(placed));

    const auto alone = recognizeTextLines(fixture.image);
    const auto sideBySide = recognizeTextLines(fixture.image, TextEngineSettings(), TextLineReading::sideBySide);
    ASSERT_TRUE(alone.has_value());
    ASSERT_TRUE(sideBySide.has_value());
    ASSERT_EQ(sideBySide->size(), alone->size());
    for (size_t i = 0; i < alone->size(); ++i) {
        const TextLineObservation& one = (*alone)[i];
        const TextLineObservation& shared = (*sideBySide)[i];
        EXPECT_EQ(shared.text, one.text) << i;
        const QRectF a = one.normRect;
        const QRectF b = shared.normRect;
        const double slack = 3.0 / fixture.image.height();
        EXPECT_NEAR(b.top(), a.top(), slack) << i;
        EXPECT_NEAR(b.bottom(), a.bottom(), slack) << i;
        EXPECT_NEAR(b.left(), a.left(), 3.0 / fixture.image.width()) << i;
        ASSERT_EQ(shared.characterRects.size(), size_t(shared.text.size())) << i;
    }
    QStringList read;
    for (const TextLineObservation& line : *sideBySide)
        read.append(line.text);
    for (size_t row = 0; row < 12; ++row)
        EXPECT_TRUE(read.contains(fixture.lines[row].text)) << fixture.lines[row].text.toStdString();
    // The column's lines in their order, whichever engine read them.
    EXPECT_LT(read.indexOf(fixture.lines[0].text), read.indexOf(fixture.lines[11].text));
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GE(liveTextEngineCount(), 2) << "the lines were read by the caller's engine alone";
    }
}

TEST(TextRecognition, TheFutureCarriesTheLines)
{
    const TextFixture fixture(QSize(400, 80), 30, {{QStringLiteral("Hello world"), {10, 10}}});
    const ScreenshotAnalyzer analyzer(std::make_shared<CascadeFaceDetector>());
    QFuture<std::expected<RecognizedLines, TextRecognitionError>> future = analyzer.recognizeLines(fixture.image);
    // As the GUI thread would: wait without blocking (waitForFinished may run
    // a task that has not started on the waiting thread itself).
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
    const auto result = future.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, QStringLiteral("Hello world"));
}

} // namespace TextRecognitionTestFile
