// PDFs and movies dragged from another X client onto the shelf's PDF and
// video tiles: the password prompt typed into, the PDF actions and MP4 · HEVC,
// with their outputs beside the dragged files.
#include "tools/dropshelf/QuickDropJobsDesktop.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPdfWriter>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropFileActionsDesktopTestFile {

using namespace desktop;
using namespace quickdropdesktop;

namespace {

// Gives -1 when the program cannot start, crashes or runs past 60 seconds. No normal exit code is
// negative, so a check for 0 or 2 fails in each of those cases instead of passing by chance.
int exitOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// A file that cannot be opened gives an empty array. Even an empty file has a 32-byte SHA-256
// digest, so a file that could be read never compares equal to one that has gone.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

// Adds to the base fixture the making of PDFs in its folder and the handling of the password
// prompt with a real pointer and real keys. The view is looked up anew at each step, because a
// refused password brings a new prompt session.
class DropShelfFileActionsOnDesktop : public DropShelfQuickJobsOnDesktop {
protected:
    QString path(const QString& name) const { return fixture.dir.filePath(name); }
    // One page per sentence, as text a PDF reader finds.
    QUrl textPDF(const QString& name, const QStringList& pages)
    {
        // The painter is declared after the writer and so is destroyed first, which ends the
        // painting while its device still exists. The file is complete once this method has
        // returned.
        QPdfWriter writer(path(name));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        painter.setFont(font);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The writer begins with a page already open, so a new one is asked for only from the
            // second sentence on. Two sentences take one call and give two pages.
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(300, 600), pages[i]);
        }
        return QUrl::fromLocalFile(path(name));
    }
    // Null both when the stage shows another view and when its options view has no password field,
    // so it can be polled while the shelf changes.
    DropShelfQuickOptionsView* passwordPrompt() const
    {
        auto* view = stageView<DropShelfQuickOptionsView>();
        return view && view->passwordField() ? view : nullptr;
    }
    // Clicks into the field (as a user does where the window manager keeps
    // the focus elsewhere), types through XTest and presses Return.
    bool typePassword(const QString& text)
    {
        DropShelfQuickOptionsView* prompt = passwordPrompt();
        if (!prompt)
            return false;
        QLineEdit* field = prompt->passwordField();
        movePointer(centreOf(*field));
        desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // The keys go to whatever has the focus. Typing before the click has taken effect would
        // lose the first characters or send them elsewhere.
        if (!waitUntil([&] { return field->hasFocus(); }))
            return false;
        desktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        // Compares the whole text, so the field has to be empty beforehand: " s " typed after a
        // leftover "wrong" would read "wrong s " and time out. Return follows only when every
        // character has arrived.
        if (!waitUntil([&] { return field->text() == text; }))
            return false;
        desktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // True means only that Return was sent. Whether the password was accepted shows in the
        // next stage, which the caller waits for.
        return true;
    }
    // Without an error only the prompt and its settled size count, whatever error it carries. With
    // one, the prompt's initial error must equal it as well. The tests here expect a height of 212
    // with an error and 182 when protecting a file.
    bool promptShownAt(QSize size, std::optional<QString> error = std::nullopt)
    {
        return waitUntil([&] {
            const DropShelfQuickOptionsView* prompt = passwordPrompt();
            const auto* mode = prompt ? prompt->session().mode.password() : nullptr;
            return mode && (!error || mode->initialError == error) && settledAtTop(size);
        });
    }
};

TEST_F(DropShelfFileActionsOnDesktop, ALockedPDFIsUnlockedBeforeItIsCompressedAndStaysAsItWas)
{
    const QString in = QUrl(textPDF(QStringLiteral("in.pdf"), {QStringLiteral("Quarterly figures for the board")}))
                           .toLocalFile();
    const QString locked = path(QStringLiteral("locked.pdf"));
    // qpdf takes the user password, the owner password and the key length in this order, and "--"
    // ends the encryption options. Both passwords are "s", so the file cannot be opened without
    // it.
    ASSERT_EQ(exitOf(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("s"), QStringLiteral("s"),
                                            QStringLiteral("256"), QStringLiteral("--"), in, locked}),
              0);
    // Taken before the drop, so that the last check can show that neither the refused nor the
    // accepted password changed a byte of the dragged file.
    const QByteArray before = digestOf(locked);

    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(locked)}, QStringLiteral("pdf.Compress PDF")));
    ASSERT_TRUE(promptShownAt(QSize(500, 212), QStringLiteral("This PDF is password-protected")))
        << panelGeometry().width() << "x" << panelGeometry().height();

    // A refused password is answered with a new session. Its id is what tells the new prompt from
    // the old one, which looks alike and may still be on screen while the password is being tried.
    QUuid shown = passwordPrompt()->session().id;
    ASSERT_TRUE(typePassword(QStringLiteral("wrong")));
    // The prompt can be missing at a given poll, so it is tested before its session is read.
    ASSERT_TRUE(waitUntil([&] { return passwordPrompt() && passwordPrompt()->session().id != shown; }, 20000));
    EXPECT_TRUE(promptShownAt(QSize(500, 212), QStringLiteral("Incorrect PDF password.")));
    // A new prompt starts with an empty field.
    EXPECT_TRUE(passwordPrompt()->passwordField()->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("locked-unlocked.pdf"))));

    // The password is "s". The spaces are typed into the field as they stand and have to be
    // trimmed before the file is opened.
    ASSERT_TRUE(typePassword(QStringLiteral(" s ")));
    // The accepted password leads on to the compression choices, without a second drop: the prompt
    // gives way to cards on a stage of another size.
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("balanced")) && settledAtTop(QSize(480, 198)); }, 20000))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_EQ(stageView<DropShelfQuickOptionsView>()->cards().size(), 3);
    click(*card(QStringLiteral("balanced")));

    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 30000));
    // Each step adds its own ending: locked.pdf becomes locked-unlocked.pdf, and that becomes
    // locked-unlocked-compressed.pdf.
    const QString compressed = path(QStringLiteral("locked-unlocked-compressed.pdf"));
    ASSERT_TRUE(QFileInfo::exists(compressed));
    // With --requires-password, qpdf exits with 2 for a file that is not encrypted and with 0 for
    // one that needs a password. The 2 here shows that the compressed copy opens freely.
    EXPECT_EQ(exitOf(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), compressed}), 2);
    EXPECT_EQ(digestOf(locked), before);
}

TEST_F(DropShelfFileActionsOnDesktop, ProtectingAPDFNeedsTheTypedPasswordToOpenIt)
{
    const QUrl a = textPDF(QStringLiteral("a.pdf"), {QStringLiteral("Protected minutes of the meeting")});
    ASSERT_TRUE(dropOn({a}, QStringLiteral("pdf.Protect & Unlock")));
    // This file is not locked, so the prompt asks for a password to set. No error is passed here,
    // and the prompt is lower than the one that opens with a message.
    ASSERT_TRUE(promptShownAt(QSize(500, 182))) << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_EQ(passwordPrompt()->session().titleKey, QStringLiteral("Protect PDF"));

    ASSERT_TRUE(typePassword(QStringLiteral("pw")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 30000));
    const QString out = path(QStringLiteral("a-protected.pdf"));
    // Exit code 0 means here that a password is required. The next two checks try the typed
    // password, which must open the file, and an empty one, which must not.
    EXPECT_EQ(exitOf(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), out}), 0);
    EXPECT_EQ(exitOf(QStringLiteral("qpdf"), {QStringLiteral("--password=pw"), QStringLiteral("--check"), out}), 0);
    EXPECT_NE(exitOf(QStringLiteral("qpdf"), {QStringLiteral("--password="), QStringLiteral("--check"), out}), 0);
}

TEST_F(DropShelfFileActionsOnDesktop, ExtractAndCopyPutsEachPDFsTextOnTheClipboard)
{
    const QUrl a = textPDF(QStringLiteral("a.pdf"), {QStringLiteral("Alpha sentence about the harbour lights")});
    const QUrl b = textPDF(QStringLiteral("b.pdf"), {QStringLiteral("Bravo sentence about the mountain road")});
    struct Case {
        QList<QUrl> files;
        QString clipboard;
    };
    // Two files get a heading each and a blank line between them, a single file its bare text. The
    // two expected texts differ, so what the first round left on the clipboard cannot satisfy the
    // second.
    for (const Case& c : {Case{{a, b}, QStringLiteral("### a.pdf\nAlpha sentence about the harbour lights\n\n"
                                                      "### b.pdf\nBravo sentence about the mountain road")},
                          Case{{b}, QStringLiteral("Bravo sentence about the mountain road")}}) {
        SCOPED_TRACE(c.files.size());
        // Each round starts with the shelf put away, not from the completed card of the round
        // before.
        shelf->placement().hide(false);
        ASSERT_TRUE(dropOn(c.files, QStringLiteral("pdf.Text & OCR AI")));
        ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("extractCopy")) != nullptr; }));
        click(*card(QStringLiteral("extractCopy")));
        ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 30000));
        EXPECT_EQ(shelf->placement().stage().result()->title, QStringLiteral("Copied to Clipboard"));
        EXPECT_TRUE(waitUntil([&] { return clipboardText() == c.clipboard; }, 5000)) << clipboardText().toStdString();
    }
}

TEST_F(DropShelfFileActionsOnDesktop, MP4HEVCDropsTheTitleAndSaysSo)
{
    const QString mov = path(QStringLiteral("clip.mov"));
    // Makes two seconds of a generated pattern, 2 × 25 = 50 frames, so no sample movie is needed.
    // The title is set for the conversion to have something to remove.
    ASSERT_EQ(exitOf(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("testsrc=duration=2:size=320x240:rate=25"),
                      QStringLiteral("-metadata"), QStringLiteral("title=X"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), mov}),
              0);
    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(mov)}, QStringLiteral("tool.video.convert-video")));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("mp4hevc")) != nullptr; }));
    click(*card(QStringLiteral("mp4hevc")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 120000));

    // The result can be dereferenced because the completed stage has been waited for. It belongs
    // to the stage, so the reference holds only while the shelf stays on this card.
    const QuickDropResult& result = *shelf->placement().stage().result();
    EXPECT_EQ(result.title, QStringLiteral("Converted 1 video"));
    EXPECT_EQ(result.summary, QStringLiteral("clip-convert.mp4"));
    EXPECT_TRUE(result.removedCategories.contains(MetadataCategory::authorAndTitle));
    const QString out = path(QStringLiteral("clip-convert.mp4"));
    // Asks for the codec name of the first video stream and nothing else. The output ends in a
    // line break, hence the trimming.
    EXPECT_EQ(output(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                               QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                               QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                                               QStringLiteral("csv=p=0"), out})
                  .trimmed(),
              QStringLiteral("hevc"));
    // Reads the tags from the file itself, as the card's list of removed categories alone would
    // not prove that they are gone. A tag is printed as name=value, and names are matched in any
    // case.
    const QString tags = output(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                           QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                                                           QStringLiteral("-of"), QStringLiteral("default"), out});
    EXPECT_FALSE(tags.contains(QStringLiteral("title="), Qt::CaseInsensitive)) << tags.toStdString();
    EXPECT_FALSE(tags.contains(QStringLiteral("encoder="), Qt::CaseInsensitive)) << tags.toStdString();
}

// Sound alone on the video tile offers the three subtitle forms; SRT writes the
// speech's cues beside it.
TEST_F(DropShelfFileActionsOnDesktop, SpeechOnTheVideoTileBecomesASubRipFile)
{
    const QString sentences = path(QStringLiteral("sentences.wav"));
    ASSERT_EQ(exitOf(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-w"), sentences,
                      QStringLiteral("Open the settings window and choose the display you want to record. "
                                     "Then press the red button to start the recording.")}),
              0);
    // A second of silence before and after, as a recording of someone talking has.
    const QString talk = path(QStringLiteral("talk.wav"));
    // adelay counts in milliseconds and all=1 delays every channel, while the pad_dur of apad
    // counts in seconds. The speech therefore starts at 1 second and is followed by 1 second of
    // silence.
    ASSERT_EQ(exitOf(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), sentences,
                      QStringLiteral("-af"), QStringLiteral("adelay=1000:all=1,apad=pad_dur=1"), talk}),
              0);
    // A default-constructed QLocale is a copy of the current default, which is kept here because
    // setDefault changes it for the whole process and so for the tests that follow. The spoken
    // sentences are English, whatever locale the machine uses.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(talk)}, QStringLiteral("tool.video.convert-video")));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("audiosrt")) != nullptr; }));
    EXPECT_NE(card(QStringLiteral("audiovtt")), nullptr);
    EXPECT_NE(card(QStringLiteral("audiotxt")), nullptr);
    click(*card(QStringLiteral("audiosrt")));
    // The outcome is kept in a variable and checked after the locale is restored. An ASSERT on the
    // wait itself would leave the function on failure with the locale still changed.
    const bool completed = waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 120000);
    QLocale::setDefault(previous);
    ASSERT_TRUE(completed) << int(shelf->placement().stage().kind());

    QFile srt(path(QStringLiteral("talk.srt")));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(srt.readAll());
    // Checks the form only: SRT numbers its cues from 1 and puts an arrow between start and end
    // time. The recognised words are left out, since they depend on the speech model.
    EXPECT_TRUE(document.startsWith(QStringLiteral("1\n"))) << document.toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral(" --> "))) << document.toStdString();
}

} // namespace QuickDropFileActionsDesktopTestFile
