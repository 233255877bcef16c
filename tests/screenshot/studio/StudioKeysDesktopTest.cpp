// The Studio page's keyboard commands with real key events sent through XTest
// to the shown page: what each key does to the store, with Num Lock and Caps
// Lock on as well, what reaches a text field or the callout prompt, and that
// another window's keys never touch the Studio's document.
#include "screenshot/studio/StudioCalloutPrompt.h"
#include "screenshot/studio/StudioCanvasView.h"
#include "screenshot/studio/StudioCaptureSection.h"
#include "screenshot/studio/StudioKeyMonitor.h"
#include "StudioOutputFixture.h"

#include "services/hotkeys/HotKeyDesktop.h"
#include "support/X11Probe.h"
#include "ui/controls/StudioButton.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <utility>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioKeysDesktopTestFile {

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

// Shows a loaded page on a real X display, puts the focus on its canvas and sends it keys through
// an outside program, so the keys take the same way as a user's. The tests then read the result
// from the store: undo depth, number of annotations, selection and active tool. A failed assertion
// in SetUp keeps the test body from running, so the bodies may take a shown, focused page for
// granted.
class StudioKeysOnDesktop : public StudioOutputFixture {
protected:
    OtherXClient x11;

    void SetUp() override
    {
        StudioOutputFixture::SetUp();
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        makeLoadedPage();
        page->setGeometry(200, 40, 1200, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Activation is asked of the window manager and comes later, and Qt reports a focus widget
        // just for the active window. Hence the wait below: keys sent too early would land in
        // whatever window had the keyboard before.
        page->activateWindow();
        page->canvas()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == page->canvas(); }));
    }

    // Two annotations, each its own undo step; the second is selected.
    void annotate()
    {
        // The first rectangle spans x from 0.1 to 0.3, the second from 0.4 to 0.6, both y from 0.1
        // to 0.3, so they do not overlap.
        for (int i = 0; i < 2; ++i) {
            // The snapshot has to be taken before the document changes: it holds the state without
            // this round's rectangle, which is what one undo goes back to.
            store->history().pushUndoSnapshot();
            ScreenshotDocument document = store->history().document();
            ScreenshotAnnotation made;
            made.id = QUuid::createUuid();
            made.kind = Kind::rectangle;
            made.start = {0.1 + 0.3 * i, 0.1};
            made.end = {0.3 + 0.3 * i, 0.3};
            document.annotations.append(made);
            store->history().setDocument(document);
        }
        store->history().setSelectedAnnotationID(store->history().document().annotations.last().id);
    }

    // Sends keys, then a marker the page never takes (F12) and waits until the
    // focused widget saw that, so every key before it has been handled.
    bool keys(const QStringList& sequence)
    {
        // Declared before the filter that keeps a reference to it, so it outlives the filter.
        bool seen = false;
        struct Filter : QObject {
            bool& seen;
            explicit Filter(bool& s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                // X delivers key events in the order they were sent, so once the last key's
                // release is here, the presses and releases before it have been through the event
                // loop.
                if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12)
                    seen = true;
                // Returning false lets the event carry on to its receiver; the filter just
                // watches.
                return false;
            }
        } filter(seen);
        // On the application object the filter sees events for widgets in other windows too.
        // OtherWindowsKeysLeaveTheDocumentAlone needs that, as its keys go to a dialog and to a
        // second window.
        qApp->installEventFilter(&filter);
        QStringList arguments{QStringLiteral("key")};
        // keys({"ctrl+z"}) thus becomes the arguments "key ctrl+z F12", sent in one run of the
        // tool.
        arguments << sequence << QStringLiteral("F12");
        // When the tool itself fails there is no wait. A marker that does not arrive within 10
        // seconds gives false, so callers assert on the result before they look at the store.
        const bool sent = xdotool(arguments) && waitUntil([&] { return seen; }, 10000);
        qApp->removeEventFilter(&filter);
        return sent;
    }

    qsizetype annotations() const { return store->history().document().annotations.size(); }
};

} // namespace

// Runs the same commands twice on one page, and the second round goes on with the document the
// first one left. Counts are therefore compared with values read within the round, not with fixed
// numbers.
TEST_F(StudioKeysOnDesktop, CommandsActOnTheStoreAlsoWithTheLockKeysOn)
{
    for (const bool locks : {false, true}) {
        SCOPED_TRACE(locks ? "Num Lock and Caps Lock on" : "no lock keys");
        // Remembered because the lock keys toggle: a press while Num Lock is already on would turn
        // it off, here and again when the state is put back at the end of the round.
        const bool numLockWasOn = x11.numLockOn();
        if (locks) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
            if (!numLockWasOn) {
                ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
            }
            // X marks both locks in the modifier state of each key event, so a command that
            // compared the raw state with Ctrl alone would miss in this round. The keys below must
            // not be sent before the lock is on.
            ASSERT_TRUE(waitUntil([&] { return x11.numLockOn(); }));
        }
        annotate();
        // Read after annotate(), so the two new steps are counted in. Undo takes the depth down by
        // one and redo brings it back, with the second rectangle in the document again for the
        // steps below.
        const qsizetype steps = undoSteps();
        ASSERT_TRUE(keys({QStringLiteral("ctrl+z")}));
        EXPECT_EQ(undoSteps(), steps - 1);
        ASSERT_TRUE(keys({QStringLiteral("ctrl+shift+z")}));
        EXPECT_EQ(undoSteps(), steps);

        // V keeps the selection, Delete removes the selected annotation.
        store->history().setSelectedAnnotationID(store->history().document().annotations.last().id);
        ASSERT_TRUE(keys({QStringLiteral("v")}));
        // Choosing the select tool must leave the selection alone, because the Delete that follows
        // acts on it.
        EXPECT_EQ(store->tools().activeTool(), Kind::select);
        EXPECT_FALSE(store->history().selectedAnnotationID().isNull());
        // In the first round this is 2 and Delete leaves 1. The second round adds two more, so it
        // is 3 there and Delete leaves 2.
        const qsizetype before = annotations();
        ASSERT_TRUE(keys({QStringLiteral("Delete")}));
        EXPECT_EQ(annotations(), before - 1);
        // The removed annotation must not stay selected, or the store would hold an id that no
        // annotation has.
        EXPECT_TRUE(store->history().selectedAnnotationID().isNull());

        // A clears the selection.
        store->history().setSelectedAnnotationID(store->history().document().annotations.last().id);
        ASSERT_TRUE(keys({QStringLiteral("a")}));
        EXPECT_EQ(store->tools().activeTool(), Kind::arrow);
        EXPECT_TRUE(store->history().selectedAnnotationID().isNull());

        // Escape: the drawer, then the selection, then nothing.
        store->history().setSelectedAnnotationID(store->history().document().annotations.last().id);
        // Drawer and selection are both present before the first Escape, so the checks show which
        // one goes first and that a single press does not take both.
        store->results().setShowOCRDrawer(true);
        ASSERT_TRUE(keys({QStringLiteral("Escape")}));
        EXPECT_FALSE(store->results().showOCRDrawer());
        EXPECT_FALSE(store->history().selectedAnnotationID().isNull());
        ASSERT_TRUE(keys({QStringLiteral("Escape")}));
        EXPECT_TRUE(store->history().selectedAnnotationID().isNull());
        ASSERT_TRUE(keys({QStringLiteral("Escape")}));
        // The third Escape finds neither drawer nor selection; the count shows that it did not
        // remove an annotation instead.
        EXPECT_EQ(annotations(), before - 1);

        // Lock states belong to the display, not to this window, and would otherwise carry over
        // into the tests that follow. A second press of the same keys takes them back.
        if (locks) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
            if (!numLockWasOn) {
                ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
            }
        }
    }
}

// The field and the Studio's document each have an undo of their own, and Ctrl+Z must go to the
// one with the focus. Ctrl+Return is the exception that works from inside the field.
TEST_F(StudioKeysOnDesktop, TextFieldsAndThePromptKeepTheirKeysButCtrlReturnCopiesAndCloses)
{
    annotate();
    const qsizetype steps = undoSteps();
    QLineEdit* name = page->captureSection()->exportNameField();
    ASSERT_TRUE(name->isVisible());
    name->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == name; }));
    const QString before = store->exportState().exportFileName();
    // Set outright so that a leaked letter shows: A would change the tool from select to arrow, as
    // the first test has it.
    store->tools().setActiveTool(Kind::select);
    // End puts the cursor behind the present name and drops a selection in the field, so the
    // letters are appended and do not replace the name.
    ASSERT_TRUE(keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("a")}));
    EXPECT_EQ(store->exportState().exportFileName(), before + QStringLiteral("xa"));
    EXPECT_EQ(store->tools().activeTool(), Kind::select) << "a letter typed in the field chose a tool";
    ASSERT_TRUE(keys({QStringLiteral("ctrl+z")}));
    EXPECT_EQ(undoSteps(), steps) << "Ctrl+Z reached the Studio's document";
    // Compared for inequality, since how many typed letters one undo takes back is up to the line
    // edit.
    EXPECT_NE(name->text(), before + QStringLiteral("xa")) << "the field did not undo its typing";
    ASSERT_TRUE(keys({QStringLiteral("ctrl+Return")}));
    // keys() returns once the key events were delivered, which does not mean that the copy and the
    // closing they start are finished.
    EXPECT_TRUE(waitUntil([&] { return hides == 1; }, 20000));
    EXPECT_EQ(clipboard.size(), 1);
}

// While the prompt is open, the keys that are commands on the canvas belong to its text field. The
// text tool, the undo depth and the two rectangles must all come through unchanged.
TEST_F(StudioKeysOnDesktop, TheCalloutPromptTakesEveryKey)
{
    annotate();
    const qsizetype steps = undoSteps();
    const QUuid selected = store->history().selectedAnnotationID();
    page->annotations().selectTool(Kind::text);
    // The rectangle is selected again after the tool is chosen, so that the document has something
    // a stray Delete could take: the count would then be 1 instead of 2.
    store->history().setSelectedAnnotationID(selected);
    // This annotation is handed to the editor without being added to the document, so the count of
    // 2 further down means the two rectangles.
    ScreenshotAnnotation text;
    text.id = QUuid::createUuid();
    text.kind = Kind::text;
    text.text = QStringLiteral("Hi");
    page->annotations().beginEditingText(text);
    // The prompt pointer is tested first because it may still be null while the wait polls.
    ASSERT_TRUE(waitUntil([&] { return page->calloutPrompt() && page->calloutPrompt()->isVisible(); }));
    QLineEdit* field = page->calloutPrompt()->field();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    ASSERT_TRUE(keys({QStringLiteral("End"), QStringLiteral("v"), QStringLiteral("ctrl+z"), QStringLiteral("ctrl+shift+z")}));
    EXPECT_EQ(undoSteps(), steps);
    // A V that got past the field would have switched from text to select.
    EXPECT_EQ(store->tools().activeTool(), Kind::text);
    ASSERT_TRUE(keys({QStringLiteral("Delete")}));
    EXPECT_EQ(annotations(), 2);
    // The prompt's own Return handling may commit it; the Studio never copies and closes.
    ASSERT_TRUE(keys({QStringLiteral("ctrl+Return")}));
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(clipboard.isEmpty());
}

// Two kinds of other window are tried, a modal dialog belonging to the page and an independent
// top-level widget. The page stays open behind both, so a monitor that did not look at where a key
// was going would act on it.
TEST_F(StudioKeysOnDesktop, OtherWindowsKeysLeaveTheDocumentAlone)
{
    annotate();
    const qsizetype steps = undoSteps();

    // The capture history, a window-modal dialog of the page.
    page->captureActions().setShowHistorySheet(true);
    QDialog* sheet = page->captureActions().historySheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    sheet->activateWindow();
    // Without this wait the keys could still reach the page and change the document rightly, which
    // would look like a failure.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
    ASSERT_TRUE(keys({QStringLiteral("ctrl+z"), QStringLiteral("Delete"), QStringLiteral("a")}));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(annotations(), 2);
    // The dialog is closed first so that the second half tests a plain window without a modal one
    // around.
    page->captureActions().setShowHistorySheet(false);
    ASSERT_TRUE(waitUntil([&] { return !page->captureActions().showHistorySheet(); }));

    // Another Brimora window, not modal.
    QWidget other;
    other.setGeometry(100, 100, 300, 200);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    other.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &other; }));
    // Ctrl+V is included because pasting an image replaces the source, and a new source drops the
    // annotations and the undo steps.
    ASSERT_TRUE(keys({QStringLiteral("ctrl+z"), QStringLiteral("Delete"), QStringLiteral("ctrl+v")}));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(annotations(), 2);
}

// Calls the appearance hook by hand twice on a page that is already shown. The monitor must be
// kept, not replaced or doubled, and hiding the page must take it away.
TEST_F(StudioKeysOnDesktop, ShowingThePageTwiceInstallsOneMonitor)
{
    annotate();
    const qsizetype steps = undoSteps();
    page->pageDidAppear();
    const StudioKeyMonitor* monitor = page->keyMonitor();
    ASSERT_NE(monitor, nullptr);
    page->pageDidAppear();
    // The same pointer shows that the monitor was not replaced; the key press below shows that it
    // acts once, since a doubled one would go back two steps.
    EXPECT_EQ(page->keyMonitor(), monitor);
    // One filter: one Ctrl+Z undoes one step.
    ASSERT_TRUE(keys({QStringLiteral("ctrl+z")}));
    EXPECT_EQ(undoSteps(), steps - 1);
    page->hide();
    EXPECT_EQ(page->keyMonitor(), nullptr);
}

namespace {

// Another X client owning the clipboard with these bytes of this type, until it is killed.
struct ClipboardOwner {
    // An X clipboard holds no data itself: its owner hands the bytes over when asked. The content
    // is therefore there for as long as this process lives.
    QProcess xclip;
    QString type;
    ClipboardOwner(const QByteArray& bytes, const QString& offered) : type(offered)
    {
        // In the foreground, so the test can end it.
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"), type, QStringLiteral("-i")});
        xclip.write(bytes);
        // xclip reads its input to the end before it takes the clipboard, so the channel must be
        // closed. Qt still sends the bytes that are waiting before it closes.
        xclip.closeWriteChannel();
    }
    // Ending the process gives the clipboard up, so the next owner or check does not meet these
    // bytes. The wait keeps QProcess from being destroyed while its program still runs.
    ~ClipboardOwner()
    {
        xclip.kill();
        xclip.waitForFinished(5000);
    }
    // The constructor returns before xclip has taken the clipboard, so tests call this before they
    // press Ctrl+V. Qt lists the X type UTF8_STRING as text/plain, hence the different name to
    // look for; false after 10 seconds.
    bool owns()
    {
        return waitUntil([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->formats().contains(type == QLatin1String("UTF8_STRING") ? QStringLiteral("text/plain") : type);
        }, 10000);
    }
};

// Encodes a plain one-colour image in memory. The callers compare nothing but its size, so the
// size is what tells one image from another.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(StudioKeysOnDesktop, CtrlVLoadsAnotherClientsPNGAndTextIsNoImage)
{
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "an image loaded" : "no image loaded");
        // The second round starts from the empty page and gives the focus to the page itself
        // instead of the canvas, so pasting is tried from both places.
        if (!loaded) {
            store->clearSource();
            page->activateWindow();
            page->setFocus();
        }
        // Each round has its own size, so the wait below cannot be met by the image of the other
        // one.
        const QSize size = loaded ? QSize(321, 123) : QSize(222, 111);
        ClipboardOwner owner(png(size), QStringLiteral("image/png"));
        ASSERT_TRUE(owner.owns());
        ASSERT_TRUE(keys({QStringLiteral("ctrl+v")}));
        ASSERT_TRUE(waitUntil([&] { return store->sourceImage().size() == size; }, 20000));
        // For the first round this reads "Loaded Clipboard (321×123)".
        EXPECT_EQ(store->exportState().statusMessage(),
                  QStringLiteral("Loaded Clipboard (%1×%2)").arg(size.width()).arg(size.height()));
    }

    // Only words, then bytes offered as PNG that are no image: neither loads.
    const QSize kept = store->sourceImage().size();
    // The size kept is 222×111 from the last round above. The first pair offers no image type at
    // all; the second gets past a check of the offered types and fails when it is decoded.
    for (const auto& [bytes, type] : {std::pair{QByteArrayLiteral("just words"), QStringLiteral("UTF8_STRING")},
                                      std::pair{QByteArrayLiteral("not an image"), QStringLiteral("image/png")}}) {
        SCOPED_TRACE(type.toStdString());
        ClipboardOwner owner(bytes, type);
        ASSERT_TRUE(owner.owns());
        // Both pairs end in the same message, so it is cleared first; otherwise the second would
        // pass on the text left by the first.
        store->exportState().setStatusMessage({});
        ASSERT_TRUE(keys({QStringLiteral("ctrl+v")}));
        EXPECT_TRUE(waitUntil([&] {
            return store->exportState().statusMessage() == QStringLiteral("No image in clipboard.");
        })) << store->exportState().statusMessage().toStdString();
        EXPECT_EQ(store->sourceImage().size(), kept);
    }

    // Pin Clipboard lives on the empty page.
    store->clearSource();
    store->exportState().setStatusMessage({});
    StudioButton* pin = page->captureSection()->pinClipboardButton();
    // The last clipboard owner was ended with the loop, so the button finds neither an image nor
    // words to pin.
    ASSERT_TRUE(waitUntil([&] { return pin->isVisible(); }));
    pin->click();
    EXPECT_TRUE(
        waitUntil([&] { return store->exportState().statusMessage() == QStringLiteral("No image in clipboard."); }));
    EXPECT_EQ(PinnedScreenshotManager::shared().pinnedCount(), 0);
}

} // namespace StudioKeysDesktopTestFile
