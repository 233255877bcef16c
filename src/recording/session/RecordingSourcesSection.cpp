/*
 * Builds the controls that choose what to record: source tiles, the controls of the chosen source,
 * a refresh button and the countdown chips. Clicks write to the store's RecordingSetup and do not
 * restyle the widgets themselves; the setup's signals then lead to refreshSources, refreshLists or
 * refreshCountdown, which read the state back. Widgets are created without translated text, and
 * applyTexts fills it in at the end of construction and again on a language change. The tile and
 * chip lists run parallel to constant tables, so their order matters.
 */
#include "recording/session/RecordingSourcesSection.h"

#include "capture/AreaSelectionOverlay.h"
#include "recording/session/RecordingSectionRows.h"
#include "recording/session/RecordingSessionStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioActionTile.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/ToolButtonSymbol.h"
#include "ui/pages/CapsuleLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <cmath>

namespace {

using RecordingSectionRows::fill;
using RecordingSectionRows::row;
using SourceKind = RecordingSetup::SourceKind;

constexpr int tileMinimumWidth = 190;
constexpr int tileSpacing = 10;

// One source tile, with English texts that are translated when shown. Tiles are created in table
// order and matched to it by index later, and refreshSources expects the area tile at index 2.
struct TileRow {
    SourceKind kind;
    const char* title;
    const char* subtitle;
    const char* symbol;
};

constexpr TileRow tileRows[] = {
    {SourceKind::display, "Full Display", "Entire screen", "display"},
    {SourceKind::window, "App Window", "Single app", "macwindow"},
    {SourceKind::area, "Custom Area", "Drag region", "viewfinder"},
};

// Seconds offered, in chip order. The 0 must stay first, because applyTexts gives the first chip
// the "Off" title.
constexpr int countdownChoices[] = {0, 3, 5};

// Creates a caption label without text. The English source goes into a property and the label into
// the list, from which applyTexts translates it; a label left out of the list would stay blank.
QLabel* textLabel(QWidget* parent, double scale, std::optional<QFont::Weight> weight, const QString& english,
                  QList<QWidget*>& labels)
{
    auto* label = new QLabel(parent);
    label->setFont(studioFont(StudioTextStyle::caption, scale, weight));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setProperty("englishText", english);
    labels.append(label);
    return label;
}

// An invalid colour leaves the symbol view with its own default, as the countdown's timer symbol
// does.
StudioSymbolView* captionSymbol(const QString& symbol, const QColor& color, double scale, QWidget* parent)
{
    auto* view = new StudioSymbolView(symbol, studioFontSize(12, scale), parent);
    if (color.isValid())
        view->setColor(color);
    return view;
}

QComboBox* picker(QWidget* parent, int minimumWidth, int maximumWidth)
{
    auto* combo = new QComboBox(parent);
    combo->setMinimumWidth(minimumWidth);
    combo->setMaximumWidth(maximumWidth);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

} // namespace

RecordingSourcesSection::RecordingSourcesSection(RecordingSessionStore& store, ThemeManager& themeManager,
                                                 LocalizationCenter& l10n, AreaChooser chooseArea, QWidget* parent)
    : QWidget(parent), store_(store), l10n_(l10n), chooseArea_(std::move(chooseArea)),
      theme_(ToolTheme::forKey(ToolThemeKey::recordScreen)), fontScale_(themeManager.fontScale())
{
    // Without a given chooser, the on-screen area selection is used.
    if (!chooseArea_)
        chooseArea_ = [] { return selectArea(QString()); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    buildTiles(themeManager);
    column->addLayout(tileGrid_);

    auto* sourceRow = new QWidget(this);
    new StudioFlowLayout(12, 8, StudioFlowLayout::Alignment::leading, sourceRow);
    // The source controls and the refresh button form a single item of the flow layout, so they
    // stay together while the countdown is placed as a separate item.
    auto* controls = new QWidget(sourceRow);
    QHBoxLayout* controlsRow = row(controls, 8);
    displayControls_ = buildDisplayControls(controls, themeManager);
    windowControls_ = buildWindowControls(controls, themeManager);
    areaControls_ = buildAreaControls(controls, themeManager);
    // The three boxes share one row, and refreshSources shows just the one for the current source
    // kind.
    for (QWidget* widget : {displayControls_, windowControls_, areaControls_})
        controlsRow->addWidget(widget);
    refresh_ = new StudioIconButton(QStringLiteral("arrow.clockwise"), 28, false, theme_.primary, QString(),
                                    themeManager, controls);
    // The returned future is not needed here, since new lists are picked up through the setup's
    // signals.
    connect(refresh_, &QAbstractButton::clicked, this, [this] { store_.setup().refreshCaptureDevices(); });
    controlsRow->addWidget(refresh_);
    sourceRow->layout()->addWidget(controls);
    sourceRow->layout()->addWidget(buildCountdown(sourceRow, themeManager));
    column->addWidget(sourceRow);

    // These connections lead from the setup back to the widgets. Changes made elsewhere in the
    // setup therefore show up here in the same way as clicks on this section.
    connect(&store_.setup(), &RecordingSetup::sourceChanged, this, &RecordingSourcesSection::refreshSources);
    connect(&store_.setup(), &RecordingSetup::capturableChanged, this, &RecordingSourcesSection::refreshLists);
    connect(&store_.setup(), &RecordingSetup::optionsChanged, this, &RecordingSourcesSection::refreshCountdown);
    // The page's texts, which need not be the shared ones (a page shown in another language).
    applyTexts();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &RecordingSourcesSection::applyTexts);
}

// Cuts fractions off instead of rounding, so an area of 1280.7 by 720.2 gives "1280×720". The
// capsule text in refreshSources truncates the same way, which keeps the two in agreement.
QString RecordingSourcesSection::areaSizeText(const AreaSelectionResult& area)
{
    return QStringLiteral("%1×%2").arg(qint64(std::trunc(area.sourceRect.width()))).arg(qint64(std::trunc(area.sourceRect.height())));
}

void RecordingSourcesSection::buildTiles(ThemeManager& themeManager)
{
    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(tileSpacing);
    for (const TileRow& tile : tileRows) {
        auto* view = new StudioActionTile(QString(), QString(), QString::fromLatin1(tile.symbol), theme_, false,
                                          std::nullopt, themeManager, this);
        // The kind is copied into the handler, because the loop variable is gone by the time a
        // click arrives.
        connect(view, &QAbstractButton::clicked, this, [this, kind = tile.kind] { store_.setup().setSourceKind(kind); });
        tiles_.append(view);
    }
    // Placed after the loop, as the number of tiles is the upper bound for the columns and must be
    // at least 1.
    placeTiles();
}

// Spreads the tiles over as many equal columns as fit. It runs once when the tiles are built and
// again on each resize.
void RecordingSourcesSection::placeTiles()
{
    const int available = std::max(width(), tileMinimumWidth);
    // Since n columns need n widths but n - 1 gaps, one gap is added before dividing by width plus
    // gap. At 590 pixels, (590 + 10) / 200 gives 3 columns; at 589 the integer division gives 2.
    // The lower limit on the available width covers a section that is still very narrow, where the
    // result is 1.
    const int columns = std::clamp((available + tileSpacing) / (tileMinimumWidth + tileSpacing), 1, int(tiles_.size()));
    // Most resizes keep the column count, and then the grid need not be rebuilt.
    if (columns == tileColumns_)
        return;
    tileColumns_ = columns;
    // All tiles leave the grid before the first is put back, so no old cell overlaps a new one.
    // Removing a tile from the layout neither deletes nor hides it.
    for (StudioActionTile* tile : tiles_)
        tileGrid_->removeWidget(tile);
    // Fills row by row: with 2 columns the third tile, index 2, lands in row 1, column 0.
    for (int i = 0; i < tiles_.size(); ++i)
        tileGrid_->addWidget(tiles_[i], i / columns, i % columns);
    // Columns no longer used go back to stretch 0. After a change from 3 to 2 columns, the third
    // would otherwise still claim a share of the width and leave a gap.
    for (int c = 0; c < int(tiles_.size()); ++c)
        tileGrid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void RecordingSourcesSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

// Holds two alternatives, the picker and a notice for an empty list, and refreshLists shows one of
// them.
QWidget* RecordingSourcesSection::buildDisplayControls(QWidget* parent, ThemeManager&)
{
    auto* box = new QWidget(parent);
    QHBoxLayout* layout = row(box, 8);
    displayListed_ = new QWidget(box);
    QHBoxLayout* listed = row(displayListed_, 8);
    listed->addWidget(captionSymbol(QStringLiteral("display"), theme_.primary, fontScale_, displayListed_));
    listed->addWidget(textLabel(displayListed_, fontScale_, QFont::DemiBold, QStringLiteral("Screen"), labels_));
    displayPicker_ = picker(displayListed_, 150, 240);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the
    // refresh methods can set the picker without writing back to the setup. The item data holds
    // the display ID.
    connect(displayPicker_, &QComboBox::activated, this,
            [this](int index) { store_.setup().setSelectedDisplayID(displayPicker_->itemData(index).toUInt()); });
    listed->addWidget(displayPicker_);
    layout->addWidget(displayListed_);
    noDisplays_ = textLabel(box, fontScale_, std::nullopt,
                            QStringLiteral("Could not list displays; use Custom Area or the Compatibility Recorder."),
                            labels_);
    noDisplays_->setWordWrap(true);
    layout->addWidget(noDisplays_);
    return box;
}

QWidget* RecordingSourcesSection::buildWindowControls(QWidget* parent, ThemeManager& themeManager)
{
    auto* box = new QWidget(parent);
    new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, box);
    windowListed_ = new QWidget(box);
    QHBoxLayout* listed = row(windowListed_, 6);
    listed->addWidget(captionSymbol(QStringLiteral("macwindow"), theme_.primary, fontScale_, windowListed_));
    listed->addWidget(textLabel(windowListed_, fontScale_, QFont::DemiBold, QStringLiteral("Window"), labels_));
    windowPicker_ = picker(windowListed_, 150, 240);
    // As with displays, this reacts to the user's choice alone and reads the window ID from the
    // item data.
    connect(windowPicker_, &QComboBox::activated, this,
            [this](int index) { store_.setup().setSelectedWindowID(windowPicker_->itemData(index).toUInt()); });
    listed->addWidget(windowPicker_);
    box->layout()->addWidget(windowListed_);
    noWindows_ = textLabel(box, fontScale_, std::nullopt, QStringLiteral("No shareable windows found."), labels_);
    box->layout()->addWidget(noWindows_);

    pickOnScreen_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager, box);
    pickOnScreen_->setControlSize(StudioControlSize::small);
    pickOnScreen_->setSymbol(QStringLiteral("macwindow.and.cursorarrow"));
    pickOnScreen_->setProperty("englishText", QStringLiteral("Pick on Screen"));
    labels_.append(pickOnScreen_);
    // The state is checked at the moment of the click, and the button does nothing unless the
    // session is idle with no HUD recording.
    connect(pickOnScreen_, &QAbstractButton::clicked, this, [this] {
        if (store_.state().phase() == RecordingSessionStore::Phase::idle && !store_.state().isHUDRecording())
            store_.pickWindowForRecording();
    });
    box->layout()->addWidget(pickOnScreen_);

    resizeMenu_ = new QToolButton(box);
    resizeMenu_->setPopupMode(QToolButton::InstantPopup);
    setToolButtonSymbol(resizeMenu_, QStringLiteral("arrow.up.left.and.arrow.down.right"));
    resizeMenu_->setAutoRaise(true);
    resizeMenu_->setProperty("englishText", QStringLiteral("Resize"));
    labels_.append(resizeMenu_);
    // The fill colour is taken from the palette once, at construction, and written into the style
    // sheet as numbers, so a later palette change does not reach it.
    const QColor fill = withAlpha(palette().color(QPalette::WindowText), 0.06);
    resizeMenu_->setStyleSheet(QStringLiteral("QToolButton { padding: 4px 8px; border-radius: 6px; background: rgba(%1, %2, %3, %4); }")
                                   .arg(fill.red())
                                   .arg(fill.green())
                                   .arg(fill.blue())
                                   .arg(fill.alpha()));
    // Parented to the button because setMenu does not take ownership.
    auto* menu = new QMenu(resizeMenu_);
    for (const WindowResizePreset preset : WindowResizePresets::allCases()) {
        QAction* item = menu->addAction(QString());
        // The raw value doubles as the English text that applyTexts translates. The visible text
        // starts empty, while the handler works with the preset itself and so does not depend on
        // the language.
        item->setData(WindowResizePresets::rawValue(preset));
        connect(item, &QAction::triggered, this, [this, preset] { store_.applyWindowSizePreset(preset); });
    }
    resizeMenu_->setMenu(menu);
    box->layout()->addWidget(resizeMenu_);
    return box;
}

QWidget* RecordingSourcesSection::buildAreaControls(QWidget* parent, ThemeManager& themeManager)
{
    auto* box = new QWidget(parent);
    QHBoxLayout* layout = row(box, 8);
    selectArea_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager, box);
    selectArea_->setControlSize(StudioControlSize::small);
    selectArea_->setProperty("englishText", QStringLiteral("Select Recording Area…"));
    labels_.append(selectArea_);
    connect(selectArea_, &QAbstractButton::clicked, this, &RecordingSourcesSection::chooseArea);
    layout->addWidget(selectArea_);
    // Copied into a local so that the style callbacks below hold the colour by value and do not
    // refer back to the section.
    const QColor tint = theme_.primary;
    areaCapsule_ = new CapsuleLabel(QString(), QString(),
                                    {.text = [tint](const QWidget&) { return tint; },
                                     .symbol = {},
                                     .fill = [tint](const QWidget&) { return withAlpha(tint, 0.14); },
                                     .stroke = {},
                                     .padding = QMarginsF(8, 3, 8, 3)},
                                    box);
    areaCapsule_->setFont(studioFont(StudioTextStyle::caption, fontScale_, QFont::Medium, std::nullopt, true));
    layout->addWidget(areaCapsule_);
    return box;
}

QWidget* RecordingSourcesSection::buildCountdown(QWidget* parent, ThemeManager& themeManager)
{
    auto* box = new QWidget(parent);
    QHBoxLayout* layout = row(box, 6);
    layout->addWidget(captionSymbol(QStringLiteral("timer"), QColor(), fontScale_, box));
    layout->addWidget(textLabel(box, fontScale_, QFont::DemiBold, QStringLiteral("Countdown"), labels_));
    // Titles such as "3s" and "5s" are fixed here and not translated. The chip for 0 starts blank
    // and gets its word from applyTexts.
    for (const int seconds : countdownChoices) {
        const QString title = seconds == 0 ? QString() : QStringLiteral("%1s").arg(seconds);
        auto* chip = new StudioChipButton(title, std::nullopt, false, theme_, true, themeManager, box);
        connect(chip, &QAbstractButton::clicked, this, [this, seconds] {
            // Starts from the current options and changes one field, so that the other choices
            // survive. The chip's selected look follows from optionsChanged.
            RecordingSetup::Options options = store_.setup().options();
            options.countdownSeconds = seconds;
            store_.setup().setOptions(options);
        });
        layout->addWidget(chip);
        chips_.append(chip);
    }
    return box;
}

// The selection finishes later, so the result is handled in a continuation tied to this section.
// An empty result is passed to the setup like any other; the section does not filter it.
void RecordingSourcesSection::chooseArea()
{
    thenWhileAlive(chooseArea_(), this,
                   [this](const std::optional<AreaSelectionResult>& area) { store_.setup().setSelectedArea(area); });
}

// Brings tiles, source controls and picker selections in line with the setup. The pickers must
// already hold the current lists, which is why refreshLists fills them first and calls this last.
void RecordingSourcesSection::refreshSources()
{
    const SourceKind kind = store_.setup().sourceKind();
    for (qsizetype i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setActive(tileRows[i].kind == kind);
    const std::optional<AreaSelectionResult>& area = store_.setup().selectedArea();
    // Shows the size of the chosen area, or the translated general subtitle when there is none.
    tiles_[2]->setSubtitle(area ? areaSizeText(*area) : l10n_.localized(QString::fromLatin1(tileRows[2].subtitle)));
    displayControls_->setVisible(kind == SourceKind::display);
    windowControls_->setVisible(kind == SourceKind::window);
    areaControls_->setVisible(kind == SourceKind::area);
    selectArea_->setStyle(StudioSecondaryButtonStyle{area.has_value(), theme_.primary, false});
    areaCapsule_->setVisible(area.has_value());
    if (area) {
        areaCapsule_->setText(formatText(l10n_.localized(QStringLiteral("%lld × %lld pt")),
                                         {qint64(std::trunc(area->sourceRect.width())),
                                          qint64(std::trunc(area->sourceRect.height()))}));
    }
    // findData gives -1 for an ID that is not in the list, and index -1 leaves the picker with no
    // selection instead of showing a wrong entry.
    displayPicker_->setCurrentIndex(displayPicker_->findData(store_.setup().selectedDisplayID()));
    windowPicker_->setCurrentIndex(windowPicker_->findData(store_.setup().selectedWindowID()));
    // Resizing needs a chosen window. An ID of 0, the setup's initial value, counts as no choice.
    resizeMenu_->setVisible(!store_.setup().windows().isEmpty() && store_.setup().selectedWindowID() != 0);
}

// Refills both pickers, swaps each with its empty-list notice as needed, then refreshes the
// selection and whatever depends on it, such as the resize menu.
void RecordingSourcesSection::refreshLists()
{
    fill(displayPicker_, store_.setup().displays(), [](const DisplayInfo& d) { return d.title; },
         [](const DisplayInfo& d) { return d.id; }, store_.setup().selectedDisplayID());
    fill(windowPicker_, store_.setup().windows(), [](const WindowInfo& w) { return w.label(); },
         [](const WindowInfo& w) { return w.id; }, store_.setup().selectedWindowID());
    displayListed_->setVisible(!store_.setup().displays().isEmpty());
    noDisplays_->setVisible(store_.setup().displays().isEmpty());
    windowListed_->setVisible(!store_.setup().windows().isEmpty());
    noWindows_->setVisible(store_.setup().windows().isEmpty());
    refreshSources();
}

// A countdown that is not among the choices, for example 10, leaves all chips unselected.
void RecordingSourcesSection::refreshCountdown()
{
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(store_.setup().options().countdownSeconds == countdownChoices[i]);
}

// Translates the texts from their English sources, so it can be run again for another language. It
// must run after all widgets are built, since it touches the chips, the refresh button and the
// resize menu directly.
void RecordingSourcesSection::applyTexts()
{
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setTitle(l10n_.localized(QString::fromLatin1(tileRows[i].title)));
        tiles_[i]->setSubtitle(l10n_.localized(QString::fromLatin1(tileRows[i].subtitle)));
    }
    for (QWidget* widget : labels_) {
        const QString text = l10n_.localized(widget->property("englishText").toString());
        // The list holds plain widgets, and QWidget has no setText, so the concrete type is tried
        // for each kind that was added.
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<StudioButton*>(widget))
            button->setText(text);
        else if (auto* tool = qobject_cast<QToolButton*>(widget))
            tool->setText(text);
    }
    chips_[0]->setTitle(l10n_.localized(QStringLiteral("Off")));
    refresh_->setHelpText(l10n_.localized(QStringLiteral("Refresh")));
    for (QAction* item : resizeMenu_->menu()->actions())
        item->setText(l10n_.localized(item->data().toString()));
    // Comes after the loop over the tiles, which gave the area tile its general subtitle;
    // refreshSources, called from here, puts the size of a chosen area back and redoes the capsule
    // text.
    refreshLists();
    refreshCountdown();
}
