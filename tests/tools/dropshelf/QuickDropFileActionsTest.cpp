// The PDF password prompt and the PDF actions of the shelf, over a job engine
// of the test's own and real PDFs (offscreen).
#include "framework/jobs/JobEngineFixture.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "tools/dropshelf/QuickDropFileActions.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropFileActionsTestFile {

namespace {

// Gives an empty array for a file that cannot be opened, which no real digest equals.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

// Runs a shelf controller over the engine of the job fixture and the folder of the shelf fixture.
// The tests call the actions directly and follow them through the stage: a session while something
// is asked, then a result or a failure.
class QuickDropFileActions : public JobEngineFixture {
protected:
    DropShelfFixture shelfFixture;
    std::unique_ptr<ScreenDropShelfController> shelf;

    void SetUp() override
    {
        // The order counts: the base sets up first, startEngine() follows, and only then is there
        // an engine whose pointer can go into the services the controller is built with.
        JobEngineFixture::SetUp();
        startEngine();
        ScreenDropShelfController::Services services = shelfFixture.services();
        services.jobEngine = engine.get();
        // Toasts are swallowed, so an action that shows one needs no window for it.
        services.showToast = [](const QString&, const QString&, const QString&, const ToolTheme&,
                                const StudioToastOptions&) {};
        shelf = std::make_unique<ScreenDropShelfController>(services);
    }
    // The controller was given a plain pointer to the engine, so it is let go first, while the
    // engine still exists.
    void TearDown() override { shelf.reset(); }

    QString path(const QString& name) const { return shelfFixture.dir.filePath(name); }
    QUrl plainPDF(const QString& name, int pages = 1)
    {
        PDFFixtures::writePDF(path(name), QList<QSizeF>(pages, PDFFixtures::letter));
        return QUrl::fromLocalFile(path(name));
    }
    // Opens only with the password "u"; named "<name>.pdf".
    QUrl lockedPDF(const QString& name)
    {
        // The plain file is written as "<name>-source.pdf", and its protected copy is then renamed
        // to "<name>.pdf". Outputs therefore carry the short name: "one" leads to
        // one-unlocked.pdf. QFile::rename does not overwrite, so a name can be used once per test.
        const QUrl plain = plainPDF(name + QStringLiteral("-source.pdf"));
        PDFProtectionSettings settings;
        settings.userPassword = QStringLiteral("u");
        const auto locked = PDFEngine::protect(plain, settings, {}, workContext());
        EXPECT_TRUE(locked.has_value());
        EXPECT_TRUE(QFile::rename(locked->url->toLocalFile(), path(name + QStringLiteral(".pdf"))));
        return QUrl::fromLocalFile(path(name + QStringLiteral(".pdf")));
    }
    // Null when the stage holds no session or one that asks for something else. The pointer leads
    // into the current session, so fetch it again after anything that may change the stage.
    const QuickDropPromptMode::PDFPassword* prompt() const
    {
        const QuickDropSession* session = shelf->placement().stage().session();
        return session ? session->mode.password() : nullptr;
    }
    void submit(const QString& password) const
    {
        ASSERT_TRUE(prompt());
        // The callback is copied before it is called. Running it can replace the session that owns
        // it, and the function would then be destroyed while still at work.
        const auto onSubmit = prompt()->onSubmit;
        onSubmit(password);
    }
    // Ten seconds suit the plain PDF jobs. Text recognition and video conversion pass a longer
    // limit.
    bool stageIs(ShelfStage::Kind kind, int timeoutMs = 10000)
    {
        return waitUntil([&] { return shelf->placement().stage().kind() == kind; }, timeoutMs);
    }
    // Waits for a new prompt (a new session) after the one shown now.
    bool promptAgain(const QUuid& before)
    {
        // The id has to be copied before the password is submitted. Read afterwards, it could
        // already be that of the new prompt, and the wait would run out.
        return waitUntil([&] { return prompt() && shelf->placement().stage().session()->id != before; });
    }
    void runPreset(QuickDropPresetKind kind, const QList<QUrl>& files)
    {
        // Takes the path of a remembered preset, stamped with the present time, so the action
        // starts without a card being chosen.
        shelf->quickOptions().runRememberedPreset(QuickDropPresetRecord::make(kind, QDateTime::currentDateTimeUtc()), files);
    }
};

TEST_F(QuickDropFileActions, APasswordIsTrimmedAndABlankOneStartsNoJob)
{
    const QUrl a = plainPDF(QStringLiteral("a.pdf"));
    shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Protect & Unlock"), {}, {a});
    ASSERT_TRUE(prompt());
    // For a file that is not locked the same tab asks for a password to set, and isLocked tells
    // the two kinds of prompt apart.
    EXPECT_FALSE(prompt()->isLocked);
    EXPECT_EQ(shelf->placement().stage().session()->titleKey, QStringLiteral("Protect PDF"));
    EXPECT_EQ(shelf->placement().stage().session()->promptKey, QStringLiteral("Set open password"));
    EXPECT_FALSE(prompt()->initialError);

    // Both an empty text and one of white space alone are blank after trimming. Each brings a new
    // prompt with the message, and the engine's list of jobs stays empty.
    for (const QString& blank : {QString(), QStringLiteral(" \t\n ")}) {
        const QUuid before = shelf->placement().stage().session()->id;
        submit(blank);
        ASSERT_TRUE(promptAgain(before));
        EXPECT_EQ(prompt()->initialError, QStringLiteral("Enter a password first."));
        EXPECT_TRUE(engine->jobs().isEmpty());
    }

    // Becomes "pw". The two qpdf checks below prove it from both sides: "pw" opens the file, while
    // " pw", with its leading space kept, does not.
    submit(QStringLiteral("  pw \n"));
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    const QString out = path(QStringLiteral("a-protected.pdf"));
    EXPECT_EQ(shelf->placement().stage().result()->artifacts.first().url, QUrl::fromLocalFile(out));
    EXPECT_EQ(engine->jobs().first()->title(), QStringLiteral("Protect PDF — a.pdf"));
    EXPECT_EQ(PDFFixtures::exitCode(QStringLiteral("qpdf"), {QStringLiteral("--password=pw"), QStringLiteral("--check"), out}), 0);
    EXPECT_NE(PDFFixtures::exitCode(QStringLiteral("qpdf"), {QStringLiteral("--password= pw"), QStringLiteral("--check"), out}), 0);
}

TEST_F(QuickDropFileActions, TwoLockedOfThreeUnlockAsABatchOverThoseTwo)
{
    // The unlocked file stands between the two locked ones, so the batch has to pick its files by
    // their state and not by their place.
    const QList<QUrl> files = {lockedPDF(QStringLiteral("one")), plainPDF(QStringLiteral("two.pdf")),
                               lockedPDF(QStringLiteral("three"))};
    shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Protect & Unlock"), {}, files);
    ASSERT_TRUE(prompt());
    EXPECT_TRUE(prompt()->isLocked);
    EXPECT_EQ(shelf->placement().stage().session()->titleKey, QStringLiteral("Unlock Protected PDF"));
    submit(QStringLiteral("u"));
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    // The job's title counts the three files that were dropped, the summary the two that were
    // written.
    EXPECT_EQ(engine->jobs().first()->title(), QStringLiteral("Unlock Protected PDF — 3 items"));
    EXPECT_EQ(shelf->placement().stage().result()->summary, QStringLiteral("2 files ready"));
    // qpdf answers --requires-password with 2 when a file is not encrypted, so each copy opens
    // without a password.
    for (const char* name : {"one-unlocked.pdf", "three-unlocked.pdf"})
        EXPECT_EQ(PDFFixtures::exitCode(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), path(QLatin1String(name))}), 2)
            << name;
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("two-unlocked.pdf"))));
}

TEST_F(QuickDropFileActions, AnUnlockBeforeAnActionGoesOnWithTheUnlockedCopies)
{
    // The locked file is replaced in place; the others keep theirs.
    const QUrl locked = lockedPDF(QStringLiteral("locked"));
    const QByteArray before = digestOf(locked.toLocalFile());
    shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Compress PDF"), {}, {locked});
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->initialError, QStringLiteral("This PDF is password-protected"));
    // The session remembers the tab that was asked for, and this is what lets the unlock go on to
    // the compression choices.
    EXPECT_EQ(shelf->placement().stage().session()->followUpSubtab, QStringLiteral("Compress PDF"));

    // Copied before submitting, for promptAgain() to compare with.
    QUuid shown = shelf->placement().stage().session()->id;
    submit(QStringLiteral("wrong"));
    ASSERT_TRUE(promptAgain(shown));
    EXPECT_EQ(prompt()->initialError, QStringLiteral("Incorrect PDF password."));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("locked-unlocked.pdf"))));

    submit(QStringLiteral("u"));
    // A password prompt is a session too, so a session alone does not show that the unlock is
    // done. Its mode must be the options one.
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().session() && shelf->placement().stage().session()->mode.options(); }));
    const QuickDropSession& options = *shelf->placement().stage().session();
    EXPECT_EQ(options.titleKey, QStringLiteral("Compress PDF"));
    // The choices now apply to the unlocked copy, and the digest below shows that the locked
    // original was left as it was.
    EXPECT_EQ(options.urls, QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("locked-unlocked.pdf")))});
    EXPECT_EQ(digestOf(locked.toLocalFile()), before);

    // Among other files, the locked one is replaced where it stood.
    const QUrl other = plainPDF(QStringLiteral("other.pdf"));
    const QUrl second = lockedPDF(QStringLiteral("second"));
    // The prompt is about the second file alone, while the list holds all the files the action is
    // for. After the unlock {other, second} becomes {other, second-unlocked}, with the order kept.
    shelf->passwords().presentPDFPasswordPrompt({second, QList<QUrl>{other, second}, true, std::nullopt, {},
                                     QStringLiteral("PDF → Images"), QStringLiteral("2 items")});
    submit(QStringLiteral("u"));
    ASSERT_TRUE(waitUntil([&] {
        return shelf->placement().stage().session() && shelf->placement().stage().session()->titleKey == QStringLiteral("PDF → Images");
    }));
    EXPECT_EQ(shelf->placement().stage().session()->urls,
              QList<QUrl>({other, QUrl::fromLocalFile(path(QStringLiteral("second-unlocked.pdf")))}));

    // Nothing reads as locked: the prompt's own file is tried, and its failure comes back under the field.
    const QUrl plain = plainPDF(QStringLiteral("plain.pdf"));
    // Without a list the prompt's own file is the only one, and it is flagged as locked although
    // it is not. The refusal comes from the unlock itself, and the new prompt keeps both the file
    // and the follow-up tab.
    shelf->passwords().presentPDFPasswordPrompt({plain, std::nullopt, true, std::nullopt, {}, QStringLiteral("Organize & Split"),
                                     QStringLiteral("plain.pdf")});
    shown = shelf->placement().stage().session()->id;
    submit(QStringLiteral("u"));
    ASSERT_TRUE(promptAgain(shown));
    EXPECT_EQ(prompt()->initialError, QStringLiteral("This PDF is not password-protected."));
    EXPECT_EQ(shelf->placement().stage().session()->urls, QList<QUrl>{plain});
    EXPECT_EQ(shelf->placement().stage().session()->followUpSubtab, QStringLiteral("Organize & Split"));
}

TEST_F(QuickDropFileActions, ASingleLockedPDFOpensThePromptFromEveryTabAndPresetThatChecks)
{
    const QUrl locked = lockedPDF(QStringLiteral("single"));
    for (const char* tab : {"Compress PDF", "PDF → Images", "Text & OCR AI", "Organize & Split"}) {
        SCOPED_TRACE(tab);
        shelf->quickOptions().presentPDFQuickOptions(QString::fromUtf8(tab), {}, {locked});
        // Checked at once, without waiting: the prompt is on stage when the call returns, and no
        // job is needed to find out that the file is locked.
        ASSERT_TRUE(prompt());
        EXPECT_TRUE(prompt()->isLocked);
        EXPECT_EQ(shelf->placement().stage().session()->followUpSubtab, QString::fromUtf8(tab));
    }
    struct Case {
        QuickDropPresetKind kind;
        const char* followUp;
    };
    using enum QuickDropPresetKind;
    // Pairs each preset with the tab it belongs to. The three text presets share one tab, so the
    // prompt has to keep the tab, not the preset, as its follow-up.
    for (const Case& c : {Case{pdfCompressBalanced, "Compress PDF"}, Case{pdfToImagesPNG200, "PDF → Images"},
                          Case{pdfOCRExtractCopy, "Text & OCR AI"}, Case{pdfOCRSaveTXT, "Text & OCR AI"},
                          Case{pdfSearchable, "Text & OCR AI"}, Case{pdfSplitAll, "Organize & Split"}}) {
        SCOPED_TRACE(toString(c.kind).toStdString());
        // Puts the prompt of the round before away, so that the one checked next comes from this
        // preset.
        shelf->placement().hide(false);
        runPreset(c.kind, {locked});
        ASSERT_TRUE(prompt());
        EXPECT_EQ(prompt()->initialError, QStringLiteral("This PDF is password-protected"));
        EXPECT_EQ(shelf->placement().stage().session()->followUpSubtab, QString::fromUtf8(c.followUp));
        EXPECT_EQ(shelf->placement().stage().session()->fileSummary, QStringLiteral("single.pdf"));
        // Remembered all the same, for the repeat tile.
        EXPECT_EQ(shelf->quickOptions().repeatMemory().cache().value(QStringLiteral("pdf")).kind, c.kind);
    }
    // Holds for all ten rounds above, four tabs and six presets: asking for the password is all
    // that has happened so far.
    EXPECT_TRUE(engine->jobs().isEmpty());

    // "Open in Studio" leaves the prompt for the tab that asked, with the prompt's file.
    const auto open = shelf->placement().stage().session()->openInStudio;
    // A copy of the callback is called, since the call takes the shelf off the screen along with
    // the session that held it. The last preset run was pdfSplitAll, hence the tab expected below.
    open();
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_EQ(shelfFixture.windowOpens, 1);
    EXPECT_EQ(shelfFixture.nav.preferredSubtabByTool().value(QStringLiteral("files.pdf-studio")),
              QStringLiteral("Organize & Split"));
    EXPECT_EQ(shelfFixture.nav.initialFilesByTool().value(QStringLiteral("files.pdf-studio")), QList<QUrl>{locked});
}

TEST_F(QuickDropFileActions, ALockedPDFAmongOthersGoesToTheJobWhichNamesIt)
{
    const QUrl locked = lockedPDF(QStringLiteral("inner"));
    // With more than one file the preset does not stop to ask. The job starts and fails at the
    // locked file, and the message has to name it, as the user could not tell otherwise which one
    // is meant.
    runPreset(QuickDropPresetKind::pdfSplitAll, {plainPDF(QStringLiteral("first.pdf"), 2), locked});
    ASSERT_TRUE(stageIs(ShelfStage::Kind::failed));
    EXPECT_EQ(shelf->placement().stage().failure()->message,
              QStringLiteral("inner.pdf is password-protected. Unlock it in Protect & Unlock first."));
}

TEST_F(QuickDropFileActions, SplittingWritesOnePDFPerPageInFileOrder)
{
    runPreset(QuickDropPresetKind::pdfSplitAll, {plainPDF(QStringLiteral("one.pdf")), plainPDF(QStringLiteral("three.pdf"), 3)});
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    // The outputs are compared as an ordered list: one page of the first file, then three of the
    // second, each numbered from 1 within its own file.
    QStringList names;
    for (const Artifact& artifact : engine->jobs().first()->outputs())
        names << QFileInfo(artifact.url->toLocalFile()).fileName();
    EXPECT_EQ(names, QStringList({QStringLiteral("one-page-1.pdf"), QStringLiteral("three-page-1.pdf"),
                                  QStringLiteral("three-page-2.pdf"), QStringLiteral("three-page-3.pdf")}));
    EXPECT_EQ(PDFFixtures::pageCount(path(QStringLiteral("three-page-3.pdf"))), 1);
}

TEST_F(QuickDropFileActions, EachFileReportsItsShareOfTheProgress)
{
    const QUrl pdf = plainPDF(QStringLiteral("pages.pdf"), 3);
    // With two files the first owns 0 to 0.5 of the job's progress and the second 0.5 to 1. The
    // same export runs once in each place.
    for (const qsizetype index : {0, 1}) {
        SCOPED_TRACE(index);
        QList<double> reported;
        JobContext job = workContext();
        job.onProgress = [&reported](double fraction) { reported.append(fraction); };
        const auto images = PDFEngine::exportPagesAsImages(pdf, {0, 1, 2}, PDFImageExportFormat::png, 36, 1.0,
                                                           perFileJobContext(job, index, 2));
        ASSERT_TRUE(images.has_value());
        ASSERT_FALSE(reported.isEmpty());
        for (const double value : reported) {
            EXPECT_GE(value, 0.5 * double(index));
            EXPECT_LE(value, 0.5 * double(index + 1));
        }
        // The last report reaches the end of the share exactly, 0.5 for the first file and 1.0 for
        // the second, so the bar does not stop short or jump between files.
        EXPECT_DOUBLE_EQ(reported.last(), 0.5 * double(index + 1));
    }
    // Out of range fractions stay within the job's 0...1; no files counts as one.
    QList<double> reported;
    JobContext job = workContext();
    job.onProgress = [&reported](double fraction) { reported.append(fraction); };
    // Without a limit this would report (1 + 1.5) / 2 = 1.25, and the next line -0.5. The count of
    // 0 in that line must not lead to a division by zero.
    perFileJobContext(job, 1, 2).reportProgress(1.5);
    perFileJobContext(job, 0, 0).reportProgress(-0.5);
    EXPECT_EQ(reported, QList<double>({1.0, 0.0}));
}

TEST_F(QuickDropFileActions, MergeInputsKeepTheDropOrderOrTakeEverythingWithoutAPDF)
{
    const QUrl a = shelfFixture.pdf(QStringLiteral("a.pdf"));
    const QUrl b = shelfFixture.image(QStringLiteral("b.png"));
    const QUrl c = shelfFixture.file(QStringLiteral("c.txt"), "text");
    const QUrl d = shelfFixture.pdf(QStringLiteral("d.pdf"));
    struct Case {
        QList<QUrl> dropped;
        QList<QUrl> pdfs;
        QList<QUrl> merged;
    };
    // With PDFs present, the PDFs and pictures stay in drop order and the text file is left out:
    // {b, a, c, d} gives {b, a, d}. With no PDF among them nothing is filtered, so the text file
    // stays.
    for (const Case& m : {Case{{b, a, c, d}, {a, d}, {b, a, d}}, Case{{b, c}, {}, {b, c}}})
        EXPECT_EQ(pdfMergeInputs(m.dropped, m.pdfs), m.merged);

    // A real merge of a picture between two PDFs keeps them in that order.
    const QUrl first = plainPDF(QStringLiteral("first.pdf"));
    const QUrl photo = QUrl::fromLocalFile(PDFFixtures::writePhoto(path(QStringLiteral("photo.jpg")), {300, 200}));
    const QUrl last = plainPDF(QStringLiteral("last.pdf"), 2);
    // Merging has nothing to choose, so the job starts right away and the stage goes on to
    // completed without a card being clicked.
    shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Merge PDF"), {}, {first, photo, last});
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed));
    const QString merged = path(QStringLiteral("first-merged.pdf"));
    // One page, one picture and two pages make four. The picture count alone would not show the
    // order, so the text of pages 3 and 4 is read as well: it is that of last.pdf.
    EXPECT_EQ(PDFFixtures::pageCount(merged), 4);
    EXPECT_EQ(PDFFixtures::images(merged).size(), 1);
    EXPECT_EQ(PDFFixtures::text(merged, 3, 4).simplified(), QStringLiteral("Page 1 Page 2"));
}

TEST(QuickDropFileActionTexts, ExtractedTextsAreHeadedOnlyWhenSeveral)
{
    using Named = QList<std::pair<QString, QString>>;
    struct Case {
        Named texts;
        QString joined;
    };
    // Texts are trimmed, and blank ones are left out together with their headings. Whether there
    // are headings depends on the number of files given, not on the texts that remain: in the
    // third case b.pdf is the only text left and still has its heading.
    for (const Case& c : {Case{{{"a.pdf", "\n  Alpha text \n"}}, "Alpha text"},
                          Case{{{"a.pdf", "Alpha"}, {"b.pdf", " Beta\n"}}, "### a.pdf\nAlpha\n\n### b.pdf\nBeta"},
                          Case{{{"a.pdf", " \n"}, {"b.pdf", "Beta"}}, "### b.pdf\nBeta"},
                          Case{{{"a.pdf", " "}}, ""}})
        EXPECT_EQ(joinExtractedTexts(c.texts), c.joined);
}

TEST_F(QuickDropFileActions, TextFromPagesWithoutTextFailsWithRetryAndSavingNamesTheFile)
{
    // A blank page has nothing to read or recognise.
    const QString blank = path(QStringLiteral("blank.pdf"));
    {
        // The block ends the painter and then the writer, so the file is complete before it is
        // used. Opening the painter without drawing is enough to get a valid page.
        QPdfWriter writer(blank);
        QPainter painter(&writer);
    }
    // The session is copied out of the stage, because running its action replaces what the stage
    // holds. The copy is needed afterwards to compare its id.
    const QuickDropSession session = [&] {
        shelf->quickOptions().presentPDFQuickOptions(QStringLiteral("Text & OCR AI"), {}, {QUrl::fromLocalFile(blank)});
        return *shelf->placement().stage().session();
    }();
    session.mode.options()->first().action();
    // The limit is a minute, as a page without text goes through recognition before the job gives
    // up.
    ASSERT_TRUE(stageIs(ShelfStage::Kind::failed, 60000));
    EXPECT_EQ(shelf->placement().stage().failure()->message, QStringLiteral("No readable text found on selected pages."));
    // The failure carries the session it came from, so that a retry can return to the same
    // choices.
    EXPECT_EQ(shelf->placement().stage().failure()->retrySession->id, session.id);

    const QString words = path(QStringLiteral("words.pdf"));
    {
        QPdfWriter writer(words);
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), QStringLiteral("The quick brown fox jumps over the lazy dog"));
    }
    runPreset(QuickDropPresetKind::pdfOCRSaveTXT, {QUrl::fromLocalFile(words)});
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed, 60000));
    EXPECT_EQ(shelf->placement().stage().result()->title, QStringLiteral("Complete"));
    EXPECT_EQ(shelf->placement().stage().result()->summary, QStringLiteral("words-text.txt"));
    QFile saved(path(QStringLiteral("words-text.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // simplified() turns line breaks and runs of spaces into single spaces, so the layout of the
    // extracted text does not matter, only its words.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).simplified(), QStringLiteral("The quick brown fox jumps over the lazy dog"));
}

TEST_F(QuickDropFileActions, AConvertedVideosTitleCountsTheInputsAndItsSummaryTheOutputs)
{
    const QString movie = path(QStringLiteral("clip.mov"));
    ASSERT_EQ(PDFFixtures::exitCode(QStringLiteral("ffmpeg"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                     QStringLiteral("-i"), QStringLiteral("testsrc=duration=1:size=160x120:rate=15"),
                                     QStringLiteral("-metadata"), QStringLiteral("title=X"), QStringLiteral("-pix_fmt"),
                                     QStringLiteral("yuv420p"), movie}),
              0);
    const QUrl broken = shelfFixture.file(QStringLiteral("broken.mov"), "not a movie");
    // One of the two files cannot be converted, yet the job completes with the other. The title
    // therefore says 2 videos, while the summary names the single file that was written.
    runPreset(QuickDropPresetKind::videoMP4HEVC, {QUrl::fromLocalFile(movie), broken});
    ASSERT_TRUE(stageIs(ShelfStage::Kind::completed, 60000));
    const QuickDropResult& result = *shelf->placement().stage().result();
    EXPECT_EQ(result.title, QStringLiteral("Converted 2 videos"));
    EXPECT_EQ(result.summary, QStringLiteral("clip-convert.mp4"));
    EXPECT_EQ(result.symbol, QStringLiteral("film.stack"));
    // ffmpeg's encoder tag and the title, in declaration order.
    EXPECT_EQ(result.removedCategories,
              QList<MetadataCategory>({MetadataCategory::deviceAndSoftware, MetadataCategory::authorAndTitle}));
    EXPECT_EQ(engine->jobs().first()->title(), QStringLiteral("Video Studio · MP4 · HEVC"));
}

// The preset recognises the user's language; a Vietnamese desktop has no model
// for it here, so its Auto stands for English, whose model is installed.
TEST_F(QuickDropFileActions, SubtitlesOnAVietnameseDesktopAreHeardWithTheEnglishModel)
{
    const QString speech = path(QStringLiteral("talk.wav"));
    ASSERT_EQ(PDFFixtures::exitCode(QStringLiteral("espeak-ng"),
                                    {QStringLiteral("-w"), speech, QStringLiteral("Press the red button to start.")}),
              0);
    // Copies the present default, as setDefault changes the locale of the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    runPreset(QuickDropPresetKind::audioGenerateSRT, {QUrl::fromLocalFile(speech)});
    // Kept until the locale is back in place, because a failing ASSERT would return from the test
    // before restoring it.
    const bool completed = stageIs(ShelfStage::Kind::completed, 60000);
    QLocale::setDefault(previous);
    // The failure's message explains a stop, but there is none if the wait simply ran out, hence
    // the check for null.
    ASSERT_TRUE(completed) << (shelf->placement().stage().failure() ? shelf->placement().stage().failure()->message.toStdString() : "");
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("talk.srt"))));
}

TEST(QuickDropFileActionTexts, ASubtitleCardShowsTheLineCountOfOneFile)
{
    // Only the name in the URL matters here, so no such file has to exist.
    const auto artifact = [](const char* name, std::optional<QString> note) {
        Artifact a;
        a.url = QUrl::fromLocalFile(QStringLiteral("/tmp/") + QLatin1String(name));
        a.note = std::move(note);
        return a;
    };
    struct Case {
        QList<Artifact> outputs;
        QString title;
        QString summary;
    };
    // A single file shows its note, such as the line count. If the note is there but empty, the
    // file's name stands in. With several files the summary is their number, even though one of
    // them has a note.
    for (const Case& c : {Case{{artifact("talk.vtt", QStringLiteral("12 subtitle lines"))}, "Generated VTT for 1 file",
                               "12 subtitle lines"},
                          Case{{artifact("talk.vtt", QString())}, "Generated VTT for 1 file", "talk.vtt"},
                          Case{{artifact("a.vtt", QStringLiteral("3 subtitle lines")), artifact("b.vtt", std::nullopt)},
                               "Generated VTT for 2 files", "2 files ready"}}) {
        const auto result = makeSubtitleResult(c.outputs, QStringLiteral("VTT"), {});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->title, c.title);
        EXPECT_EQ(result->summary, c.summary);
    }
    Artifact text;
    text.kind = ArtifactKind::text;
    // An artifact of text alone has no file, so there is nothing to count or name, and no result
    // is made.
    EXPECT_FALSE(makeSubtitleResult({text}, QStringLiteral("SRT"), {}));
}

} // namespace QuickDropFileActionsTestFile
