/*
 * Builds the capture controls in two forms, a tile panel and a wrapping button bar, once in the
 * constructor; after that applyForm only switches which one is visible. Clicks go out to the
 * capture actions, the capture bar or the store, and their signals come back into the apply
 * methods, which read the current state afresh. Buttons made by addButton are recorded with their
 * English title and tooltip, so that applyTexts can translate them again at any time. The tiles
 * are created early but get their grid cells only from layoutTiles, on a resize or show.
 */
#include "screenshot/studio/StudioCaptureSection.h"

#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/LastCaptureAreaStore.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/StudioCaptureActions.h"
#include "screenshot/studio/StudioToolbarControls.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using Kind = StudioCaptureActions::CaptureKind;

constexpr int tileSpacing = 8;
constexpr int exportFieldWidth = 120;

// The title is English text that also serves as the key for translation, and the symbol names the
// tile's icon.
struct TileRow {
    const char* title;
    const char* symbol;
};

// The order is tied to the actions array in buildEmptyPanel, which pairs entries by index. A row
// added here needs an action at the same position there, or the loop reads past the end of that
// array.
constexpr TileRow tileRows[] = {
    {"Capture Area", "viewfinder"},   {"Capture Window", "macwindow"},        {"Full Screen", "display"},
    {"Capture Text", "text.viewfinder"}, {"Paste Clipboard", "doc.on.clipboard"},
};

// Shared by the buttons of both forms. Only the auto-detect button passes active, to show that the
// automatic scan is on.
StudioSecondaryButtonStyle plainStyle(const QColor& accent, bool active = false)
{
    return StudioSecondaryButtonStyle{active, accent, false};
}

} // namespace

// The objects passed by reference are kept as references, so they must outlive the section; the
// theme is held as its own copy.
StudioCaptureSection::StudioCaptureSection(StudioCaptureActions& actions, ScreenshotStudioStore& store,
                                           CaptureHistoryStore& history, AllInOneCaptureHUDController& captureBar,
                                           ThemeManager& themeManager, LocalizationCenter& l10n, ToolTheme theme,
                                           QWidget* parent)
    : QWidget(parent)
    , actions_(actions)
    , store_(store)
    , history_(history)
    , captureBar_(captureBar)
    , themeManager_(themeManager)
    , l10n_(l10n)
    , theme_(std::move(theme))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both forms must exist before the connections below, because the apply methods use widgets of
    // both, such as historyButton_ and headerTimer_, without a null check.
    buildEmptyPanel();
    buildHeaderBar();
    column->addWidget(emptyPanel_);
    column->addWidget(headerBar_);
    connect(&store_, &ScreenshotStudioStore::sourceImageChanged, this, &StudioCaptureSection::applyForm);
    // The look follows the store and not the click, so a change of the setting made elsewhere
    // shows here too.
    connect(&store_, &ScreenshotStudioStore::autoSmartScanEnabledChanged, this, [this] {
        autoDetect_->setStyle(plainStyle(theme_.primary, store_.autoSmartScanEnabled()));
    });
    connect(&store_.exportState(), &StudioExportState::exportFileNameChanged, this, [this] {
        // Typing writes the store, whose signal returns here with the text the field already
        // shows. Without this test showExportName would then run after each keystroke and throw
        // the cursor back to the start.
        if (exportName_->text() != store_.exportState().exportFileName())
            showExportName();
    });
    // The History button carries the number of items in its text, so a changed history means new
    // texts.
    connect(&history_, &CaptureHistoryStore::itemsChanged, this, &StudioCaptureSection::applyTexts);
    connect(&captureBar_, &AllInOneCaptureHUDController::timerDelayChanged, this, &StudioCaptureSection::applyTimer);
    bindLocalizedTexts(this, [this] { applyTexts(); });
    // The signals report only later changes, so the first state is set by hand.
    showExportName();
    applyForm();
}

void StudioCaptureSection::showExportName()
{
    exportName_->setText(store_.exportState().exportFileName());
    // A name longer than the field shows its start, not its last letters.
    exportName_->setCursorPosition(0);
}

// Gives an English key, not the final text: applyTimer still looks it up. A delay of 3 seconds
// becomes "3" plus "s".
QString StudioCaptureSection::timerLabel(CaptureTimerDelay delay)
{
    return delay == CaptureTimerDelay::off ? QStringLiteral("Timer") : QString::number(seconds(delay)) + QLatin1Char('s');
}

QString StudioCaptureSection::timerItemText(CaptureTimerDelay delay, const LocalizationCenter& l10n)
{
    if (delay == CaptureTimerDelay::off)
        return l10n.localized(QStringLiteral("No Timer"));
    // The number is filled in after the lookup, so one translated pattern serves all delays and
    // can place the number where its language wants it.
    return formatText(l10n.localized(QStringLiteral("Delay %d Seconds")), {qint64(seconds(delay))});
}

double StudioCaptureSection::minimumTileWidth(double fontScale) { return std::max(175 * fontScale, 160.0); }

// Creates a small button, connects it and appends it to the parent's layout, so the parent must
// already have one. Title and tooltip are English keys; either may be empty, and an empty title
// leaves just the symbol.
StudioButton* StudioCaptureSection::addButton(QWidget* parent, const QString& symbol, const QString& title,
                                              const QString& tooltip, std::function<void()> action)
{
    auto* button = new StudioButton(title, plainStyle(theme_.primary), themeManager_, parent);
    button->setSymbol(symbol);
    button->setControlSize(StudioControlSize::small);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    // The record is what applyTexts translates from and what button() searches. The order of calls
    // is kept, which decides the match when both forms have the same tooltip.
    buttons_.append({button, title, tooltip});
    parent->layout()->addWidget(button);
    return button;
}

// Makes one menu item per delay, in the order of allCaptureTimerDelays. applyTimer finds the delay
// of an item by its index, so nothing else may be added to this menu, not even a separator.
QToolButton* StudioCaptureSection::makeTimerMenu(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    auto* menu = new QMenu(button);
    for (CaptureTimerDelay delay : allCaptureTimerDelays()) {
        // The item starts without text; applyTimer sets it in the current language.
        QAction* item = menu->addAction(QString());
        item->setData(seconds(delay));
        item->setCheckable(true);
        // The choice goes to the capture bar, which owns the delay. Its timerDelayChanged signal
        // then leads to applyTimer, which updates the menus of both forms.
        connect(item, &QAction::triggered, this, [this, delay] { captureBar_.setTimerDelay(delay); });
    }
    button->setMenu(menu);
    parent->layout()->addWidget(button);
    return button;
}

// Creates the tiles and the quick row below them. The grid stays empty here, since the number of
// columns depends on a width that is not known yet.
void StudioCaptureSection::buildEmptyPanel()
{
    emptyPanel_ = new QWidget(this);
    auto* column = new QVBoxLayout(emptyPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(tileSpacing);
    column->addLayout(tileGrid_);
    // Matched by position with tileRows: the first entry runs for "Capture Area", the last for
    // "Paste Clipboard".
    const std::function<void()> actions[] = {
        [this] { actions_.runTimedCapture(Kind::area); },       [this] { actions_.runTimedCapture(Kind::window); },
        [this] { actions_.runTimedCapture(Kind::fullScreen); }, [this] { actions_.runTimedCapture(Kind::text); },
        [this] { actions_.pasteClipboardImage(); },
    };
    for (size_t i = 0; i < std::size(tileRows); ++i) {
        auto* tile = new StudioActionTile(QString::fromLatin1(tileRows[i].title), std::nullopt,
                                          QString::fromLatin1(tileRows[i].symbol), theme_, false, std::nullopt,
                                          themeManager_, emptyPanel_);
        // applyTexts overwrites the visible title with a translation, so the English key is kept
        // on the tile for the next lookup.
        tile->setProperty("englishTitle", QString::fromLatin1(tileRows[i].title));
        // The connection holds its own copy of the function, so the local array may go when this
        // method returns.
        connect(tile, &QAbstractButton::clicked, this, actions[i]);
        tiles_.append(tile);
    }

    auto* quickRow = new QWidget(emptyPanel_);
    // The layout attaches to quickRow through its parent argument; addButton then finds it with
    // parent->layout().
    new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, quickRow);
    // Each form has a button for the previous area. Both are collected so that applyPreviousArea
    // can enable or disable them together.
    previousArea_.append(addButton(quickRow, QStringLiteral("arrow.counterclockwise.circle"), QStringLiteral("Prev Area"),
                                   {}, [this] { actions_.runTimedCapture(Kind::previousArea); }));
    addButton(quickRow, QStringLiteral("arrow.up.and.down.text.horizontal"), QStringLiteral("Scrolling"),
              QStringLiteral("Scrolling Capture"), [this] { actions_.startScrollingCaptureIntoStudio(); });
    emptyTimer_ = makeTimerMenu(quickRow);
    addButton(quickRow, QStringLiteral("folder"), QStringLiteral("Open…"), {},
              [] { ScreenCaptures::openImageInScreenshotStudio(); });
    historyButton_ = addButton(quickRow, QStringLiteral("clock.arrow.circlepath"), QStringLiteral("History"), {},
                               [this] { actions_.setShowHistorySheet(true); });
    pinClipboard_ = addButton(quickRow, QStringLiteral("pin"), QStringLiteral("Pin Clipboard"), {},
                              [this] { actions_.pinClipboardFromStudio(); });
    addButton(quickRow, QStringLiteral("1.circle"), QStringLiteral("All-In-One Bar"), {}, [this] { captureBar_.toggle(); });
    column->addWidget(quickRow);
}

// Makes the bar shown with an image. Several buttons have no title to save room, so their tooltip
// is the only text that names them, for the user as well as for button().
void StudioCaptureSection::buildHeaderBar()
{
    headerBar_ = new QWidget(this);
    new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, headerBar_);
    addButton(headerBar_, QStringLiteral("viewfinder"), QStringLiteral("Area"), QStringLiteral("Capture Area"),
              [this] { actions_.runTimedCapture(Kind::area); });
    previousArea_.append(addButton(headerBar_, QStringLiteral("arrow.counterclockwise.circle"), {},
                                   QStringLiteral("Capture Previous Area"),
                                   [this] { actions_.runTimedCapture(Kind::previousArea); }));
    addButton(headerBar_, QStringLiteral("arrow.up.and.down.text.horizontal"), {}, QStringLiteral("Scrolling Capture"),
              [this] { actions_.startScrollingCaptureIntoStudio(); });
    addButton(headerBar_, QStringLiteral("macwindow"), QStringLiteral("Window"), QStringLiteral("Capture Window"),
              [this] { actions_.runTimedCapture(Kind::window); });
    addButton(headerBar_, QStringLiteral("display"), QStringLiteral("Screen"), QStringLiteral("Full Screen"),
              [this] { actions_.runTimedCapture(Kind::fullScreen); });
    addButton(headerBar_, QStringLiteral("text.viewfinder"), QStringLiteral("OCR"), QStringLiteral("Capture Text"),
              [this] { actions_.runTimedCapture(Kind::text); });
    addButton(headerBar_, QStringLiteral("doc.on.clipboard"), QStringLiteral("Paste"), QStringLiteral("Paste Clipboard"),
              [this] { actions_.pasteClipboardImage(); });
    headerTimer_ = makeTimerMenu(headerBar_);
    addButton(headerBar_, QStringLiteral("folder"), {}, QStringLiteral("Open Image…"),
              [] { ScreenCaptures::openImageInScreenshotStudio(); });
    addButton(headerBar_, QStringLiteral("clock.arrow.circlepath"), {}, QStringLiteral("Capture History"),
              [this] { actions_.setShowHistorySheet(true); });

    // The symbol and the field share a box, so the flow layout wraps them as one item. applyTexts
    // reaches this box as the field's parent to set the tooltip, so the field must stay its direct
    // child.
    auto* nameBox = new QWidget(headerBar_);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(8, 4, 8, 4);
    nameRow->setSpacing(5);
    auto* nameSymbol = new QLabel(QStringLiteral("🗎"), nameBox);
    nameRow->addWidget(nameSymbol);
    exportName_ = new QLineEdit(nameBox);
    exportName_->setFrame(false);
    // A fixed width keeps the bar from wrapping differently as the name gets longer.
    exportName_->setFixedWidth(exportFieldWidth);
    nameRow->addWidget(exportName_);
    // Every keystroke writes the store; committing does nothing more.
    connect(exportName_, &QLineEdit::textEdited, this,
            [this](const QString& text) { store_.exportState().setExportFileName(text); });
    headerBar_->layout()->addWidget(nameBox);

    autoDetect_ = addButton(headerBar_, QStringLiteral("sparkles"), {},
                            QStringLiteral("Auto-detect text, QR codes, and private info"),
                            [this] { actions_.toggleAutoDetect(); });
    // addButton gives the inactive style, and the store's signal comes only on a change, so the
    // present setting is applied here.
    autoDetect_->setStyle(plainStyle(theme_.primary, store_.autoSmartScanEnabled()));
    StudioButton* clear = addButton(headerBar_, QString(), QStringLiteral("Clear Canvas"), {}, [this] { store_.clearSource(); });
    clear->setStyle(plainStyle(StudioTools::red()));
}

// Compares with the tooltip when there is one and with the title otherwise: the header's window
// button answers to "Capture Window", not to "Window". The empty panel is built first, so
// "Scrolling Capture" gives its button and not the header's. Tiles are not searched, and no match
// gives null.
StudioButton* StudioCaptureSection::button(const QString& englishTitleOrTooltip) const
{
    for (const LabelledButton& entry : buttons_) {
        if ((entry.tooltip.isEmpty() ? entry.title : entry.tooltip) == englishTitleOrTooltip)
            return entry.button;
    }
    return nullptr;
}

void StudioCaptureSection::applyForm()
{
    const bool loaded = !store_.sourceImage().isNull();
    // The two calls use opposite values of one flag, so exactly one form is enabled for display at
    // a time.
    emptyPanel_->setVisible(!loaded);
    headerBar_->setVisible(loaded);
    applyPreviousArea();
}

void StudioCaptureSection::applyPreviousArea()
{
    // Not observed: read again whenever the section is drawn anew.
    const bool remembered = LastCaptureAreaStore::shared().lastArea().has_value();
    for (StudioButton* button : previousArea_)
        button->setEnabled(remembered);
}

// Sets the texts of both forms, including the hidden one, from their English keys. It can run any
// number of times, as it never reads a translated text back.
void StudioCaptureSection::applyTexts()
{
    for (const LabelledButton& entry : buttons_) {
        const QString& title = entry.title;
        // "OCR" is shown as written.
        entry.button->setText(title.isEmpty() || title == QLatin1String("OCR") ? title : l10n_.localized(title));
        entry.button->setToolTip(entry.tooltip.isEmpty() ? QString() : l10n_.localized(entry.tooltip));
    }
    // Only the word is looked up; the count follows it.
    const qsizetype count = history_.items().size();
    // Must follow the loop above, which sets this same button to the bare word. Three items give
    // "History (3)", none gives "History".
    historyButton_->setText(l10n_.localized(QStringLiteral("History"))
                            + (count > 0 ? QStringLiteral(" (") + QString::number(count) + QLatin1Char(')') : QString()));
    for (StudioActionTile* tile : tiles_)
        tile->setTitle(l10n_.localized(tile->property("englishTitle").toString()));
    exportName_->setPlaceholderText(l10n_.localized(QStringLiteral("File name")));
    exportName_->parentWidget()->setToolTip(l10n_.localized(QStringLiteral("Export base filename")));
    // The timer menus are not in buttons_, so their texts need this separate pass.
    applyTimer();
}

// Brings both timer menus in line with the capture bar's delay: label, colour, item texts and
// check marks.
void StudioCaptureSection::applyTimer()
{
    const CaptureTimerDelay current = captureBar_.timerDelay();
    for (QToolButton* menuButton : {emptyTimer_, headerTimer_}) {
        menuButton->setText(QStringLiteral("⏱ ") + l10n_.localized(timerLabel(current)));
        menuButton->setToolTip(l10n_.localized(QStringLiteral("Self-Timer delay before capture")));
        // The accent colour marks a delay that is set; without one the label looks like ordinary
        // text.
        const QColor tint = current == CaptureTimerDelay::off ? palette().color(QPalette::WindowText) : theme_.primary;
        menuButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 4px 8px; border-radius: 6px; }")
                                      .arg(tint.name()));
        const auto actions = menuButton->menu()->actions();
        for (int i = 0; i < actions.size(); ++i) {
            // Relies on makeTimerMenu having added the items in this very order. An extra action
            // would shift the pairs and take the index past the end of the list.
            const CaptureTimerDelay delay = allCaptureTimerDelays().at(i);
            actions[i]->setText(timerItemText(delay, l10n_));
            actions[i]->setChecked(delay == current);
        }
    }
}

// Chooses the number of columns from the panel's width and moves the tiles only when that number
// changes.
void StudioCaptureSection::layoutTiles()
{
    const double minWidth = minimumTileWidth(themeManager_.fontScale());
    const int width = std::max(emptyPanel_->width(), 1);
    // Columns n need n tile widths and n - 1 gaps, so one gap is added to the width before
    // dividing. With tiles of 175 and a width of 740, 748 / 183 is 4.08, giving 4 columns. The
    // clamp keeps at least one column and no more than there are tiles.
    const int columns = std::clamp(int((width + tileSpacing) / (minWidth + tileSpacing)), 1, int(tiles_.size()));
    // Most steps of a resize end here. The first call always passes, because tileColumns_ starts
    // at 0 and columns is at least 1.
    if (columns == tileColumns_)
        return;
    tileColumns_ = columns;
    // All tiles leave the grid before any is placed again, so no old cell remains. This does not
    // delete them; they stay children of the panel.
    for (StudioActionTile* tile : tiles_)
        tileGrid_->removeWidget(tile);
    // Fills row by row: with 3 columns, the tile at index 4 goes to row 1, column 1.
    for (int i = 0; i < tiles_.size(); ++i)
        tileGrid_->addWidget(tiles_[i], i / columns, i % columns);
}

void StudioCaptureSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

// Catches up on two things that no signal connected here reports: the remembered area, and the
// font scale that sets the smallest tile width.
void StudioCaptureSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyPreviousArea();
    layoutTiles();
}
