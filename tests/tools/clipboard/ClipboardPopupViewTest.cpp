// The popup on the offscreen platform: its keys, search, pins and smart
// pills acting on a real manager, and review images in light and dark.
#include "tools/clipboard/ClipboardManager.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "support/ViewServices.h"
#include "support/TempHome.h"
#include "tools/clipboard/ClipboardPopupRow.h"
#include "tools/clipboard/ClipboardPopupView.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"
#include "services/purge/PurgeLevel.h"
#include "tools/clipboard/ClipboardSmartPillsBar.h"
#include "ui/controls/StudioButton.h"
#include "tools/clipboard/NoWorkspace.h"
#include "tools/clipboard/KeptClipboard.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardPopupViewTestFile {

namespace {

// Runs the popup against a real manager whose history lives in a temporary folder, and whose
// system clipboard is a KeptClipboard that the tests read back. A test normally calls fill(), then
// open(), then sends keys or clicks, and checks the clipboard, the history and the panel.
class ClipboardPopup : public ::testing::Test {
public:
    void SetUp() override
    {
        manager = std::make_unique<ClipboardManager>(ClipboardManager::Services{
            view.store, systemClipboard, workspace, nullptr, dir.path() + QStringLiteral("/Clipboard")});
        // The tests set or read the history straight away, so they must not start before the
        // manager's own load has finished. A failed assertion here also skips the test body.
        ASSERT_TRUE(waitUntil([&] { return manager->storage().hasLoaded(); }));
    }
    // Some tests end with the popup still open; closing it here takes the panel down while the
    // manager and its services are still alive.
    void TearDown() override { manager->popup().closePopup(); }

    // Each insert goes in front of the earlier ones, so the last string becomes row 0: {"alpha",
    // "beta", "gamma"} is shown as gamma, beta, alpha. This replaces the manager's whole history.
    void fill(const QStringList& oldestFirst)
    {
        ClipboardHistory history;
        for (const QString& text : oldestFirst)
            history.insert(ClipboardContent::text(text), std::nullopt, QStringLiteral("Editor"),
                           QDateTime::currentDateTimeUtc(), 100);
        manager->setHistory(history);
    }
    // Returns null when there is no panel or its content is not a ClipboardPopupView, so callers
    // assert on the result before using it.
    ClipboardPopupView* open()
    {
        manager->popup().showPopup();
        auto* panel = manager->popup().floatingPanel();
        if (!panel)
            return nullptr;
        auto* popup = qobject_cast<ClipboardPopupView*>(panel->contentView());
        // key() sends to the widget that has the focus, so the search field should have it before
        // a test types. The result of the wait is not checked: the popup is returned even if the
        // focus never came.
        waitUntil([&] { return popup && popup->searchField()->hasFocus(); });
        return popup;
    }
    // A key as the user types it: to whatever has the keyboard focus in the panel.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target && manager->popup().floatingPanel())
            target = manager->popup().floatingPanel();
        // The assertion leaves this helper but not the test that called it, which runs on with a
        // recorded failure.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k, modifiers);
    }
    // A panel can exist and yet be hidden, as the purge test shows, so both the pointer and its
    // visibility count.
    bool isOpen() const { return manager->popup().floatingPanel() && manager->popup().floatingPanel()->isVisible(); }

    // The manager is declared last and is therefore destroyed first, while the store, clipboard,
    // workspace and folder it was built with still exist. Keep that order when adding members.
    ViewServices view;
    QTemporaryDir dir;
    KeptClipboard systemClipboard;
    NoWorkspace workspace;
    std::unique_ptr<ClipboardManager> manager;
};

} // namespace

TEST_F(ClipboardPopup, SearchThenReturnPastesTheFirstMatchAndCloses)
{
    fill({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    ClipboardPopupView* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->rows().size(), 3);
    EXPECT_TRUE(popup->rows()[0]->isSelected()) << "the first row is drawn selected before any move";

    QTest::keyClicks(popup->searchField(), QStringLiteral("amm"));
    // Waits for the row widgets to follow the typed text, so that Return acts on the filtered
    // list.
    ASSERT_TRUE(waitUntil([&] { return popup->rows().size() == 1; }));
    key(Qt::Key_Return);
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("gamma"));
    // Closing lets the panel go altogether, it does not merely hide it.
    EXPECT_EQ(manager->popup().floatingPanel(), nullptr);
}

TEST_F(ClipboardPopup, QuickPasteKeysPinAndEscape)
{
    // The rows are gamma, beta, alpha, so Ctrl+3 below pastes "alpha".
    fill({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    ASSERT_NE(open(), nullptr);
    key(Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(isOpen()) << "Ctrl+4 with three rows is passed on";
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(isOpen());
    key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("alpha"));
    EXPECT_FALSE(isOpen());

    // The paste closed the popup, so the view has to be opened and fetched again; no pointer from
    // the first popup may be used from here on.
    ClipboardPopupView* popup = open();
    ASSERT_NE(popup, nullptr);
    // The selection starts at row 0, so three steps go 1, 2 and stay at 2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(popup->selectedID(), manager->history().entries[2].id) << "Down stops at the last row";
    // Up goes to row 1, "beta", and Ctrl+P pins it, which moves it to index 0. That row 1 is still
    // "beta" also shows that pasting "alpha" left the order of the history alone.
    key(Qt::Key_Up);
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(isOpen()) << "pinning keeps the popup open";
    EXPECT_TRUE(manager->history().entries[0].isPinned);
    EXPECT_EQ(*manager->history().entries[0].content.asText(), QStringLiteral("beta"));

    // Puts text in the field first, so that Escape has a search it could have cleared instead of
    // closing.
    QTest::keyClicks(popup->searchField(), QStringLiteral("zz"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(isOpen()) << "Escape closes even with text in the search field";
}

TEST_F(ClipboardPopup, EmptyHistoryAndNoMatchStates)
{
    // Opened without a fill(), so this is the state of a history with no entries, which has its
    // own title, apart from the one for a search without matches.
    ClipboardPopupView* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->emptyStateTitle(), QStringLiteral("Nothing copied yet"));
    // Return is consumed and Ctrl+1 passed on when there are no rows; neither may close the popup
    // or write to the clipboard.
    key(Qt::Key_Return);
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(systemClipboard.count, 0) << "nothing to paste";
    manager->popup().closePopup();

    fill({QStringLiteral("alpha")});
    popup = open();
    ASSERT_NE(popup, nullptr);
    QTest::keyClicks(popup->searchField(), QStringLiteral("nothing like it"));
    EXPECT_EQ(popup->emptyStateTitle(), QStringLiteral("No matching clipboard items"));
    // A capture while open shows at once.
    manager->setHistory([&] {
        // Works on a copy and hands the whole history back, with the popup still open. The new
        // text equals the query in the search field, so it becomes the one row shown while "alpha"
        // stays filtered out.
        ClipboardHistory h = manager->history();
        h.insert(ClipboardContent::text(QStringLiteral("nothing like it")), std::nullopt, QStringLiteral("Editor"),
                 QDateTime::currentDateTimeUtc(), 100);
        return h;
    }());
    EXPECT_EQ(popup->rows().size(), 1);
}

TEST_F(ClipboardPopup, CleanLinkPillCopiesTheCleanLinkAsTheNewestEntry)
{
    // Keeps automatic cleaning out of the test, so the change of link seen below comes from the
    // pill.
    manager->setAutoCleanTrackingLinks(false);
    fill({QStringLiteral("https://example.com/?utm_source=a&x=1")});
    ClipboardPopupView* popup = open();
    ASSERT_NE(popup, nullptr);
    ClipboardSmartPillsBar* bar = popup->pillsBar();
    ASSERT_NE(bar, nullptr);
    // An assertion and not an expectation, because the next lines index the first two pills.
    ASSERT_GE(bar->pills().size(), 2);
    // The number counts the parameters that would go: utm_source is removed and x=1 stays.
    EXPECT_EQ(bar->pills()[0].title, QStringLiteral("Clean Link (-1)"));
    EXPECT_EQ(bar->pills()[1].kind, ClipboardSmartPill::Kind::openLink);
    EXPECT_EQ(bar->button(ClipboardSmartPill::Kind::caseMenu), nullptr);
    // The pills lead with their symbols.
    EXPECT_EQ(bar->button(ClipboardSmartPill::Kind::cleanLink)->property("symbol").toString(), QStringLiteral("sparkles"));
    EXPECT_EQ(bar->button(ClipboardSmartPill::Kind::openLink)->property("symbol").toString(), QStringLiteral("safari"));
    // One click does three things: it writes the clean link to the clipboard, puts it in the
    // history as entry 0, and closes the popup.
    QTest::mouseClick(bar->button(ClipboardSmartPill::Kind::cleanLink), Qt::LeftButton);
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("https://example.com/?x=1"));
    EXPECT_EQ(*manager->history().entries[0].content.asText(), QStringLiteral("https://example.com/?x=1"));
    EXPECT_FALSE(isOpen());
}

TEST_F(ClipboardPopup, RowsShowBadgesSwatchesAndPlainButtons)
{
    ClipboardHistory history;
    // The newest insert is row 0, so the rows end up as "rich", "#3366FF", "item 9" and so on down
    // to "item 0" at row 11.
    for (int i = 0; i < 10; ++i)
        history.insert(ClipboardContent::text(QStringLiteral("item %1").arg(i)), std::nullopt, QStringLiteral("Editor"),
                       QDateTime::currentDateTimeUtc(), 100);
    history.insert(ClipboardContent::text(QStringLiteral("#3366FF")), std::nullopt, QStringLiteral("Unknown"),
                   QDateTime::currentDateTimeUtc(), 100);
    history.insert(ClipboardContent::text(QStringLiteral("rich")), TextFormats{QByteArray("<b>rich</b>"), std::nullopt},
                   QStringLiteral("Browser"), QDateTime::currentDateTimeUtc(), 100);
    manager->setHistory(history);
    ClipboardPopupView* popup = open();
    ASSERT_NE(popup, nullptr);
    const QList<ClipboardPopupRow*> rows = popup->rows();
    ASSERT_EQ(rows.size(), 12);
    // Badges follow the digit keys 1 to 9, so index 8 is the last with one. Index 9 has none, in
    // keeping with Ctrl+0, which the popup passes on.
    EXPECT_EQ(ClipboardPopupRow::quickPasteBadge(0), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(ClipboardPopupRow::quickPasteBadge(8), QStringLiteral("Ctrl+9"));
    EXPECT_EQ(ClipboardPopupRow::quickPasteBadge(9), std::nullopt);
    // The button for plain pasting is there for the entry that carries an HTML form, and absent
    // for the colour entry, which has no formats to drop.
    EXPECT_NE(rows[0]->plainButton(), nullptr);
    EXPECT_EQ(rows[1]->plainButton(), nullptr);
    // Text that is a colour code gets a swatch as its preview, while "item 9" gets the plain
    // document symbol.
    EXPECT_EQ(rows[1]->previewKind(), QStringLiteral("swatch"));
    EXPECT_EQ(rows[2]->previewKind(), QStringLiteral("doc.plaintext"));

    QTest::mouseClick(rows[0]->plainButton(), Qt::LeftButton);
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("rich"));
    EXPECT_FALSE(systemClipboard.written->hasHtml()) << "Plain pastes without the HTML form";
}

TEST_F(ClipboardPopup, ReviewImagesInLightAndDark)
{
    fill({QStringLiteral("https://example.com/?utm_source=a&x=1"), QStringLiteral("#FF8800"),
          QStringLiteral("A short sentence to change the case of")});
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/clipboard")).absolutePath();
    // Saving an image does not create missing folders, so the path has to exist before the loop.
    QDir().mkpath(folder);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        // The appearance is set before the popup is opened, and the popup is closed at the end of
        // each pass, so no view carries over from light to dark.
        view.theme.setAppearance(appearance);
        ClipboardPopupView* popup = open();
        ASSERT_NE(popup, nullptr);
        // Lets pending layout and paint events run before the panel is grabbed.
        QApplication::processEvents();
        const QImage image = manager->popup().floatingPanel()->grab().toImage();
        const QString name = appearance == AppAppearance::light ? QStringLiteral("popup-light.png")
                                                                : QStringLiteral("popup-dark.png");
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name));
        // This is the full panel size from the placement rules. A grab is measured in device
        // pixels, so the check also relies on a scale factor of 1.
        EXPECT_EQ(image.size(), QSize(470, 460));
        // Samples one pixel halfway across and 20 above the bottom edge, at (235, 440). Lightness
        // runs from 0 to 255, so a value below 128 counts as dark, and it must be so in the dark
        // pass and not in the light one.
        const QColor middle = image.pixelColor(image.width() / 2, image.height() - 20);
        EXPECT_EQ(middle.lightness() < 128, appearance == AppAppearance::dark) << name.toStdString();
        manager->popup().closePopup();
    }
}

TEST_F(ClipboardPopup, PurgesEmptyTheAnalysisCacheAndKeepAShownPopup)
{
    fill({QStringLiteral("#FF8800")});
    // Fills the cache by hand; the assertion after it makes sure that the later count of 0 comes
    // from the purge and not from a cache that was empty all along.
    CachedSmartAnalysis::analysis(manager->history().entries[0]);
    ASSERT_GT(smartAnalysisCache().count(), 0);
    manager->handleMemoryPurge(PurgeLevel::soft());
    EXPECT_EQ(smartAnalysisCache().count(), 0) << "every level empties the cache";

    ASSERT_NE(open(), nullptr);
    manager->handleMemoryPurge(PurgeLevel::aggressive());
    EXPECT_TRUE(isOpen()) << "a shown popup stays";
    // Hides the panel directly, because closePopup() would already have let it go and left the
    // purge nothing to do.
    manager->popup().floatingPanel()->hide();
    manager->handleMemoryPurge(PurgeLevel::aggressive());
    EXPECT_EQ(manager->popup().floatingPanel(), nullptr) << "a hidden one is let go";
}

} // namespace ClipboardPopupViewTestFile
