// Cut and paste with PCManFM on a real desktop: cuts it marks are tracked and
// ended, an old cut turns into a copy, and the letter keys of the keyboard
// layouts. The tests never read PCManFM's GNOME list: it takes that as the paste.
#include "tools/filemanager/FileManagerCutPaste.h"
#include "tools/filemanager/FileManagerCutPasteView.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/x11/X11LayoutKeyCodes.h"
#include "support/ServedProcess.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FileManagerCutPasteDesktopTestFile {

namespace {

// Blocks until the program ends. QProcess::execute gives a negative number when the program cannot
// start or crashes, so those count as failures like any nonzero exit code.
bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// Asks only which formats are on offer, never for their content, so it can be called while PCManFM
// owns a cut. The clipboard's owner has to answer this, and that may be the test process itself,
// so it goes through runServing and not the blocking run().
QStringList clipboardTargets()
{
    return QString::fromUtf8(runServing(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                              QStringLiteral("-o"), QStringLiteral("-t"),
                                                              QStringLiteral("TARGETS")}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One PCManFM window on a folder, found by its title.
class FolderWindow {
public:
    explicit FolderWindow(const QString& folder) : folder_(folder)
    {
        process_.start(QStringLiteral("pcmanfm"), {QStringLiteral("--no-desktop"), QStringLiteral("-n"), folder});
        // On failure window_ stays empty, so the constructor reports nothing itself and callers
        // must ask shown().
        if (!process_.waitForStarted(10000))
            return;
        const QString name = QFileInfo(folder).fileName();
        // The window appears some time after the process starts, so the search is repeated for up
        // to 20 seconds. The title must match the folder's name from start to end, which keeps
        // "src" from matching a longer title; the name is read as a pattern, so it should hold no
        // special characters.
        waitUntil([&] {
            const QList<QByteArray> ids = runServing(QStringLiteral("xdotool"),
                                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')})
                                              .split('\n');
            // xdotool prints one window id per line and the first is taken. Empty output still
            // splits into one empty piece, which leaves window_ empty and the search going.
            window_ = ids.isEmpty() ? QString() : QString::fromLatin1(ids.first().trimmed());
            return !window_.isEmpty();
        }, 20000);
    }
    ~FolderWindow()
    {
        // Killed instead of closed, so no dialog can hold it up; the wait then reaps the process,
        // for at most five seconds.
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool shown() const { return !window_.isEmpty(); }
    bool activate() const
    {
        // With --sync xdotool returns only once the window is active, so keys sent next do not go
        // to the window that was in front before.
        return run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    }
    // Keys sent to this window once it is in front.
    bool keys(const QStringList& combos) const
    {
        // xdotool types into whichever window has the focus, so nothing is sent if activation
        // failed. The 150 ms delay gives PCManFM time to handle one combination before the next,
        // such as selecting before cutting.
        return activate() && run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"),
                                                                        QStringLiteral("--delay"),
                                                                        QStringLiteral("150")} + combos);
    }
    // Looks at the disk, not at the window, so it shows the real outcome of a paste.
    bool has(const QString& file) const { return QFile::exists(folder_ + QLatin1Char('/') + file); }

private:
    QString folder_;
    QProcess process_;
    QString window_;
};

// Member order matters. The folder comes first because the other paths are built from it, and the
// service comes after the settings and clock it refers to, so it is also destroyed before them.
class FileManagerCutPasteOnDesktop : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.conf"))};
    // The service's clock reads this field, so a test can move it forward by minutes without
    // waiting.
    QDateTime now = QDateTime::currentDateTimeUtc();
    FileManagerCutPaste service{FileManagerCutPaste::Services{
        .settings = &settings, .clock = [this] { return now; }, .trusted = [] { return true; }}};
    QString src = dir.filePath(QStringLiteral("src"));
    QString dst = dir.filePath(QStringLiteral("dst"));
    std::unique_ptr<FolderWindow> srcWindow;
    std::unique_ptr<FolderWindow> dstWindow;

    void SetUp() override
    {
        // A failed assert in SetUp keeps the test body from running, so the tests can rely on the
        // file, the tap and both windows.
        ASSERT_TRUE(QDir().mkpath(src) && QDir().mkpath(dst));
        QFile file(src + QStringLiteral("/a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("moved") == 5);
        file.close();
        // Listening starts before any window opens, so no cut can happen unseen.
        service.startTap();
        ASSERT_TRUE(service.isTapActive());
        srcWindow = std::make_unique<FolderWindow>(src);
        dstWindow = std::make_unique<FolderWindow>(dst);
        ASSERT_TRUE(srcWindow->shown() && dstWindow->shown());
    }

    // Selects everything in the source folder, which is just a.txt, and cuts it. Returns only
    // after the service has noticed; if it does not, the clipboard's formats are printed to tell a
    // cut that never happened from one that was missed.
    bool cut()
    {
        const bool sent = srcWindow->keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+x")});
        const bool pending = sent && waitUntil([&] { return service.cutPending(); });
        if (!pending)
            ADD_FAILURE() << "keys sent " << sent << ", clipboard targets "
                          << clipboardTargets().join(QLatin1Char(' ')).toStdString();
        return pending;
    }
    // True once the file has arrived in the target folder. It says nothing about the source, so
    // each test checks there whether the file was moved or copied.
    bool paste() { return dstWindow->keys({QStringLiteral("ctrl+v")}) && waitUntil([&] { return dstWindow->has(QStringLiteral("a.txt")); }, 15000); }
};

} // namespace

TEST_F(FileManagerCutPasteOnDesktop, CtrlXThenCtrlVMovesAndTheCutEnds)
{
    // Created before the cut, so the labels below must have followed the service's changes and not
    // just its state at the start.
    FileManagerCutPasteView view(StudioPageContext::shared(), service);
    ASSERT_TRUE(cut());
    EXPECT_TRUE(clipboardTargets().contains(QStringLiteral("application/x-kde-cutselection")));
    EXPECT_TRUE(SystemClipboard::shared().hasOwner());
    EXPECT_EQ(view.status().dot, FileManagerStatus::Dot::orange);
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("Cut pending")));

    ASSERT_TRUE(paste());
    // A move takes the source away after the target has appeared, so this needs its own wait.
    EXPECT_TRUE(waitUntil([&] { return !srcWindow->has(QStringLiteral("a.txt")); }));
    EXPECT_TRUE(waitUntil([&] { return !service.cutPending(); })) << "PCManFM's paste empties the clipboard";
    // It gives the clipboard up: the change needs no read.
    EXPECT_FALSE(SystemClipboard::shared().hasOwner());
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("Ready")));
}

TEST_F(FileManagerCutPasteOnDesktop, ACutOlderThanFiveMinutesBecomesACopy)
{
    ASSERT_TRUE(cut());
    // Five minutes are 300 seconds; 301 is just past the limit.
    now = now.addSecs(301);
    // Moving the clock does nothing by itself; this call makes the service compare the cut's age
    // with it.
    service.refreshTapState();
    EXPECT_FALSE(service.cutPending());
    // Ours now: reading the GNOME list is safe.
    const QByteArray list = runServing(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                             QStringLiteral("-t"), QStringLiteral("x-special/gnome-copied-files"),
                                                             QStringLiteral("-o")});
    // The first line of this format names the action and the file addresses follow. With "copy"
    // there, the paste below leaves the source alone.
    EXPECT_TRUE(list.startsWith("copy\n")) << list.toStdString();
    EXPECT_TRUE(list.contains("/src/a.txt"));
    ASSERT_TRUE(paste());
    EXPECT_TRUE(srcWindow->has(QStringLiteral("a.txt"))) << "copied, not moved";
}

TEST_F(FileManagerCutPasteOnDesktop, ACopiedTextEndsTheCutAndStaysWhenTheCutWouldHaveExpired)
{
    ASSERT_TRUE(cut());
    // Without -o xclip takes its input as the new clipboard content, so the text replaces
    // PCManFM's cut.
    runServing(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")}, "some text");
    EXPECT_TRUE(waitUntil([&] { return !service.cutPending(); }));
    // Past the point where a pending cut would be turned into a copy. If the ended cut were still
    // remembered, that step would overwrite the user's text.
    now = now.addSecs(301);
    service.refreshTapState();
    EXPECT_EQ(runServing(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}),
              QByteArray("some text"));
}

TEST_F(FileManagerCutPasteOnDesktop, TextCutsAndCopiesEndNoMove)
{
    // Renaming: F2 opens PCManFM's dialog, where Ctrl+X cuts text.
    ASSERT_TRUE(srcWindow->keys({QStringLiteral("ctrl+a"), QStringLiteral("F2")}));
    // Typing before the dialog is up would cut the file itself. The dialog is found by its English
    // title.
    ASSERT_TRUE(waitUntil([] {
        return !runServing(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("Rename")})
                    .isEmpty();
    }));
    // Sent without activating the folder window, as that would take the focus away from the
    // dialog.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                                    QStringLiteral("ctrl+a"), QStringLiteral("ctrl+x")});
    // Proves that text really reached the clipboard; otherwise the next check would pass because
    // nothing had been cut.
    ASSERT_TRUE(waitUntil([] { return clipboardTargets().contains(QStringLiteral("UTF8_STRING")); }));
    // Watched for half a second, because a wrong reaction could come after a single early look.
    EXPECT_TRUE(holdsFor(500, [&] { return !service.cutPending(); }));
    // Closes the dialog, so the keys from cut() reach the folder window again.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});

    ASSERT_TRUE(cut());
    // Copying the very file that was cut must end the cut too, although the clipboard still holds
    // the same file.
    ASSERT_TRUE(srcWindow->keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}));
    EXPECT_TRUE(waitUntil([&] { return !service.cutPending(); }));
    ASSERT_TRUE(paste());
    EXPECT_TRUE(srcWindow->has(QStringLiteral("a.txt"))) << "copied, not moved";
}

TEST_F(FileManagerCutPasteOnDesktop, SwitchingOffDropsAPendingCut)
{
    ASSERT_TRUE(cut());
    service.setEnabled(false);
    EXPECT_FALSE(service.cutPending());
    EXPECT_FALSE(service.isTapActive());
    // The default given is true, so this passes only if false was really stored.
    EXPECT_FALSE(settings.boolValue(FileManagerCutPaste::enabledKey, true));
}

namespace {

// The lowest keycode whose first keysym in `xmodmap -pke` is the letter.
int firstKeycodeOf(const QByteArray& table, const QByteArray& letter)
{
    for (const QByteArray& line : table.split('\n')) {
        // A line such as "keycode  31 = c C c C" becomes the words keycode, 31, =, c. Keys without
        // symbols have fewer than four words and are skipped.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 4 && words[0] == "keycode" && words[2] == "=" && words[3] == letter)
            return words[1].toInt();
    }
    return -1;
}

// Changes the layout of the whole X server, not just of this process.
bool setLayout(const QStringList& arguments)
{
    return run(QStringLiteral("setxkbmap"), arguments);
}

} // namespace

TEST(LayoutKeyCodes, FollowTheLayoutAndFallBackWithoutLatinLetters)
{
    ASSERT_TRUE(setLayout({QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("dvorak")}));
    const QByteArray table = runServing(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
    // The expected codes are read through xmodmap, apart from the code under test, in the order c,
    // v, x.
    const LayoutKeyCodes dvorak{quint8(firstKeycodeOf(table, "c")), quint8(firstKeycodeOf(table, "v")),
                                quint8(firstKeycodeOf(table, "x"))};
    // If the layout had not changed, both sets would be equal and the checks below would prove
    // nothing.
    EXPECT_NE(dvorak, fallbackLayoutKeyCodes) << "the Dvorak letters sit elsewhere";
    EXPECT_TRUE(waitUntil([&] { return currentLayoutKeyCodes() == dvorak; }, 3000));

    // Each from Dvorak, so a stale cache would show.
    for (const QString& layout : {QStringLiteral("ru"), QStringLiteral("us")}) {
        SCOPED_TRACE(layout.toStdString());
        ASSERT_TRUE(setLayout({QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("dvorak")}));
        EXPECT_TRUE(waitUntil([&] { return currentLayoutKeyCodes() == dvorak; }, 3000));
        ASSERT_TRUE(setLayout({layout}));
        EXPECT_TRUE(waitUntil([&] { return currentLayoutKeyCodes() == fallbackLayoutKeyCodes; }, 3000));
    }
    // Without a connection to read from, the fallback is the answer.
    EXPECT_EQ(readLayoutKeyCodes(nullptr), fallbackLayoutKeyCodes);
}

} // namespace FileManagerCutPasteDesktopTestFile
