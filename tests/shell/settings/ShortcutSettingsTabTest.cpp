// The Shortcut tab over a registry of the test's own.
#include "support/TestTools.h"
#include "navigation/ToolRegistry.h"
#include "services/theme/ToolTheme.h"
#include "shell/settings/QuickUtilitiesShortcutSettingsView.h"
#include "shell/settings/ShortcutSettingsTab.h"
#include "tools/utilities/UtilitiesFixture.h"
#include "ui/controls/StudioCard.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ShortcutSettingsTabTestFile {

namespace {

// A tool that offers a shortcut view (a label naming the tool and how many
// views it has made) or none.
class ShortcutTool : public ToolModule {
public:
    ShortcutTool(const char* id, const char* title, const char* symbol, bool hasView) : hasView_(hasView)
    {
        manifest_.id = QString::fromLatin1(id);
        manifest_.title = QString::fromLatin1(title);
        manifest_.symbol = QString::fromLatin1(symbol);
        // Runs last, once the id, title and symbol it is handed are filled in.
        dressAsShippedTool(manifest_);
    }
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override { return std::make_unique<QWidget>(); }
    // Every call builds a new label and numbers it, so the text tells a fresh view from a reused
    // one: the first call for "files.clipboard-manager" gives "files.clipboard-manager #1", the
    // next "#2". A tool without a view returns null and does not count.
    std::unique_ptr<QWidget> makeShortcutSettingsView() const override
    {
        if (!hasView_)
            return nullptr;
        ++made_;
        return std::make_unique<QLabel>(manifest_.id + QStringLiteral(" #") + QString::number(made_));
    }

private:
    ToolManifest manifest_;
    bool hasView_;
    // Mutable because the view is made in a const method, which still has to count.
    mutable int made_ = 0;
};

// Gives the tab a registry that starts empty and three controllers that are never started here.
// The tab receives plain pointers to the controllers and a reference to the registry, so it must
// go before the fixture does; the tests keep it in a local variable, which ends with the test
// body.
class ShortcutSettingsTabTest : public ::testing::Test, protected UtilitiesFixture {
protected:
    ToolRegistry registry;
    std::unique_ptr<KeepAwakeController> keepAwakeController = keepAwake(false);
    std::unique_ptr<ColorPickerController> colorPickerController = colorPicker(false);
    std::unique_ptr<QuickScratchpadController> scratchpadController = scratchpad(false);

    // The tests install their tools first and then call this, so the cards are built from a filled
    // registry.
    std::unique_ptr<ShortcutSettingsTab> makeTab()
    {
        return std::make_unique<ShortcutSettingsTab>(registry, view.theme, view.l10n, nullptr,
                                                     keepAwakeController.get(), colorPickerController.get(),
                                                     scratchpadController.get());
    }

    void install(const char* id, const char* title, const char* symbol, bool hasView)
    {
        registry.install(std::make_shared<ShortcutTool>(id, title, symbol, hasView));
    }

    // Reads only the first item of the card's layout, which must exist. Content that is not a
    // label gives an empty string, so a wrong kind of view shows up as a text mismatch rather than
    // a crash.
    static QString contentText(StudioCard* card)
    {
        auto* label = qobject_cast<QLabel*>(card->contentLayout()->itemAt(0)->widget());
        return label ? label->text() : QString();
    }
};

} // namespace

TEST_F(ShortcutSettingsTabTest, OneCardPerToolWithAViewInRegistryOrder)
{
    // Installed out of order; the registry sorts them, an id it does not know goes last.
    install("tests.unknown-tool", "Unknown Tool", "questionmark", true);
    install("files.clipboard-manager", "Clipboard Manager", "doc.on.clipboard", true);
    // Without a view this tool must leave no card behind, not even an empty one; the same goes for
    // Displays below.
    install("images.convert", "Convert Images", "photo", false);
    install("video.record-screen", "Record Screen", "record.circle", true);
    install("screen.displays", "Displays", "display", false);
    install("windows.window-manager", "Window Manager", "macwindow", true);

    const auto tab = makeTab();
    const QList<StudioCard*> cards = tab->cards();
    struct Expected {
        const char* title;
        const char* symbol;
        QColor accent;
        const char* content;
    };
    // Six tools are installed and two have no view, which leaves these four. Clipboard Manager was
    // installed before Record Screen but comes after it here, so installation order would fail.
    // The "#1" in each content shows that building the tab asked each tool for its view just once.
    const QList<Expected> expected{
        {"Record Screen", "record.circle", QColor(220, 62, 86), "video.record-screen #1"},
        {"Window Manager", "macwindow", QColor(32, 134, 184), "windows.window-manager #1"},
        {"Clipboard Manager", "doc.on.clipboard", QColor(59, 130, 247), "files.clipboard-manager #1"},
        // No row in the theme table: the fallback colour set's primary.
        {"Unknown Tool", "questionmark", ToolTheme::accent().primary, "tests.unknown-tool #1"},
    };
    // One more than the tools, for the Quick Utilities card that closes the list. It is an
    // assertion because the loop below indexes cards by the expected count.
    ASSERT_EQ(cards.size(), expected.size() + 1);
    EXPECT_EQ(cards.last()->title(), QStringLiteral("Quick Utilities"));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(cards[i]->title(), QString::fromLatin1(expected[i].title));
        EXPECT_EQ(cards[i]->symbol(), QString::fromLatin1(expected[i].symbol));
        EXPECT_EQ(cards[i]->accent(), expected[i].accent);
        EXPECT_EQ(cards[i]->padding(), 14);
        EXPECT_EQ(contentText(cards[i]), QString::fromLatin1(expected[i].content));
    }
}

TEST_F(ShortcutSettingsTabTest, NoToolWithAViewLeavesOnlyTheQuickUtilitiesCard)
{
    install("images.convert", "Convert Images", "photo", false);
    install("files.pdf-studio", "PDF Studio", "doc.fill", false);
    const auto tab = makeTab();
    ASSERT_EQ(tab->cards().size(), 1);
    StudioCard* card = tab->cards().first();
    EXPECT_EQ(card->title(), QStringLiteral("Quick Utilities"));
    EXPECT_EQ(card->symbol(), QStringLiteral("sparkles.rectangle.stack"));
    // This card belongs to no single tool, so it takes the same fallback colour as a tool missing
    // from the theme table.
    EXPECT_EQ(card->accent(), ToolTheme::accent().primary);
    EXPECT_TRUE(card->findChild<QuickUtilitiesShortcutSettingsView*>());
}

TEST_F(ShortcutSettingsTabTest, ALanguageChangeRebuildsTheCardsWithNewTitles)
{
    install("images.remove-background", "Remove Background", "person.crop.rectangle", true);
    install("images.optimize", "Optimize Images", "wand.and.stars", false);
    const auto tab = makeTab();
    tab->resize(800, 600);
    tab->show();
    // Remove Background and Quick Utilities; Optimize Images has no view. The count must stay at
    // two after the language change, so old cards may not linger beside the new ones.
    ASSERT_EQ(tab->cards().size(), 2);
    EXPECT_EQ(tab->cards().first()->title(), QStringLiteral("Remove Background"));

    // No event loop runs between this and the checks, so the tab has to rebuild its cards within
    // the call.
    view.l10n.setLanguage(AppLanguage::vietnamese);
    ASSERT_EQ(tab->cards().size(), 2);
    EXPECT_EQ(tab->cards().last()->title(), QString::fromUtf8("Ti\u1ec7n \u00edch nhanh"));
    // Fetched again after the change, since a card pointer taken earlier may belong to a card the
    // rebuild has replaced.
    StudioCard* card = tab->cards().first();
    EXPECT_EQ(card->title(), QString::fromUtf8("X\u00f3a ph\u00f4ng n\u1ec1n"));
    // The tool was asked for a fresh view, not handed its old one.
    EXPECT_EQ(contentText(card), QStringLiteral("images.remove-background #2"));

    view.l10n.setLanguage(AppLanguage::english);
    // Going back must rebuild too, so the tab keeps following the language after its first change.
    EXPECT_EQ(tab->cards().first()->title(), QStringLiteral("Remove Background"));
}

} // namespace ShortcutSettingsTabTestFile
