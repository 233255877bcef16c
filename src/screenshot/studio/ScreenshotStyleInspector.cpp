/*
 * Builds the style column and turns its controls into edits of a ScreenshotStyle that is held
 * elsewhere and reached through the style_ binding. An edit on the Background card first calls
 * willChange, while the old style is still in place, and then write, which changes a copy and sets
 * it back. Changes made elsewhere come in through styleDidChange, which compares the fill with
 * shownFill_ and brings the tab and the solid colour in line. The solid colour is mirrored in the
 * colour well and the picker window, and suppressSolidOnChange_ keeps that mirroring from turning
 * into an edit.
 */
#include "screenshot/studio/ScreenshotStyleInspector.h"

#include "screenshot/capture/WallpaperLibrary.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/StyleInspectorWidgets.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

// A steady clock never runs backwards, so changing the system time cannot upset the interval
// between colour undo steps.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Thumbnails per row: the item at index 7 lands in row 1, column 2, counted from zero.
constexpr int wallpaperColumns = 5;

} // namespace

// The cards are built first because the refresh calls at the end work on their widgets. clock_
// starts as the steady clock but is a member, so another time source can take its place.
ScreenshotStyleInspector::ScreenshotStyleInspector(Binding style, WallpaperLibrary& wallpapers, Callbacks callbacks,
                                                   ThemeManager& themeManager, LocalizationCenter& l10n,
                                                   QWidget* parent)
    : QWidget(parent), style_(std::move(style)), wallpapers_(wallpapers), callbacks_(std::move(callbacks)),
      themeManager_(themeManager), l10n_(l10n), theme_(ToolTheme::forKey(ToolThemeKey::screenshot)), clock_(&steadyMs)
{
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildBackgroundCard());
    column->addWidget(buildGeometryCard());
    column->addWidget(buildExportCard());
    column->addStretch(1);

    connect(&wallpapers_, &WallpaperLibrary::itemsChanged, this, &ScreenshotStyleInspector::rebuildWallpaperGrid);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &ScreenshotStyleInspector::refreshTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &ScreenshotStyleInspector::refreshTexts);
    // Shows items the library holds already; later ones arrive through itemsChanged.
    rebuildWallpaperGrid();
    syncFromStyle();
    // Remembered from the start, so a first styleDidChange with the same fill is not mistaken for
    // a change of fill.
    shownFill_ = style_.get().fill;
    refreshTexts();
    refresh();
}

// The picker has no parent that would delete it. The QPointer is null when it was never opened or
// is already gone.
ScreenshotStyleInspector::~ScreenshotStyleInspector()
{
    if (colorDialog_)
        delete colorDialog_.data();
}

// MARK: the Background card

QWidget* ScreenshotStyleInspector::buildBackgroundCard()
{
    auto* card = new StudioCard(QString(), QStringLiteral("sparkles"), theme_.primary, 9, themeManager_, this);
    cardTitles_.append({card, BRIMORA_TEXT("Background")});
    auto* column = card->contentLayout();
    column->setSpacing(7);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(4);
    // tabButton() finds a button by the numeric value of its tab, so allFillTabs must list the
    // tabs in the order of the enum.
    for (FillTab tab : StyleInspectorRules::allFillTabs) {
        auto* button = new FillTabButton(theme_.primary, card);
        texts_.append({button, StyleInspectorRules::toString(tab)});
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectFillTab(tab); });
        tabs_.append(button);
        // Even shares where the titles allow; a longer title takes the room it needs.
        tabRow->addWidget(button);
    }
    column->addLayout(tabRow);

    auto* paneHolder = new QWidget(card);
    // The panes go in as gradient, solid, wallpaper and plain; whatever picks a pane by index
    // depends on this order.
    panes_ = new QStackedLayout(paneHolder);
    panes_->setContentsMargins(0, 0, 0, 0);

    auto* gradients = new QWidget(paneHolder);
    auto* gradientGrid = new QGridLayout(gradients);
    gradientGrid->setContentsMargins(0, 0, 0, 0);
    gradientGrid->setVerticalSpacing(6);
    gradientGrid->setHorizontalSpacing(6);
    int index = 0;
    for (ScreenshotStyle::GradientPreset preset : ScreenshotStyle::allGradientPresets) {
        const ScreenshotStyle::GradientColors colors = ScreenshotStyle::colors(preset);
        auto* swatch = StyleSwatchButton::gradient(colors.start.toColor(), colors.end.toColor(), theme_.primary,
                                                   gradients);
        swatch->setAccessibleName(toString(preset));
        // The preset is captured by value, since the loop variable is gone by the time of a click.
        connect(swatch, &QAbstractButton::clicked, this, [this, preset] { applyGradientPreset(preset); });
        gradientSwatches_.append(swatch);
        // Four swatches per row: index 5 goes to row 1, column 1.
        gradientGrid->addWidget(swatch, index / 4, index % 4);
        ++index;
    }
    panes_->addWidget(gradients);

    auto* solids = new QWidget(paneHolder);
    auto* solidRow = new QHBoxLayout(solids);
    solidRow->setContentsMargins(0, 0, 0, 0);
    solidRow->setSpacing(8);
    colorWell_ = new StyleSwatchButton(StyleSwatchButton::Shape::well, theme_.primary, solids);
    texts_.append({colorWell_, BRIMORA_TEXT("Solid Color")});
    connect(colorWell_, &QAbstractButton::clicked, this, &ScreenshotStyleInspector::openColorPicker);
    solidRow->addWidget(colorWell_);
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(6);
    for (const RGBAColor& color : StyleInspectorRules::solidSwatches()) {
        auto* swatch = StyleSwatchButton::solid(color.toColor(), theme_.primary, solids);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { applySolidSwatch(color); });
        solidSwatches_.append(swatch);
        swatchRow->addWidget(swatch);
    }
    solidRow->addLayout(swatchRow);
    solidRow->addStretch(1);
    panes_->addWidget(solids);

    panes_->addWidget(buildWallpaperPane(paneHolder));

    auto* plain = new QWidget(paneHolder);
    auto* plainColumn = new QVBoxLayout(plain);
    plainColumn->setContentsMargins(0, 0, 0, 0);
    plainColumn->addWidget(caption(BRIMORA_TEXT("No canvas backdrop."), plain, true));
    plainColumn->addStretch(1);
    panes_->addWidget(plain);

    column->addWidget(paneHolder);
    return card;
}

QWidget* ScreenshotStyleInspector::buildWallpaperPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    wallpaperGridHolder_ = new QWidget(pane);
    wallpaperGrid_ = new QGridLayout(wallpaperGridHolder_);
    wallpaperGrid_->setContentsMargins(0, 0, 0, 0);
    wallpaperGrid_->setSpacing(5);
    column->addWidget(wallpaperGridHolder_);
    wallpaperHint_ = caption(BRIMORA_TEXT("Choose an image backdrop."), pane, true);
    column->addWidget(wallpaperHint_);
    chooseImage_ = button(BRIMORA_TEXT("Choose Image…"), false, theme_.primary, false, StudioControlSize::mini, pane);
    connect(chooseImage_, &QAbstractButton::clicked, this, &ScreenshotStyleInspector::chooseWallpaperImage);
    column->addWidget(chooseImage_, 0, Qt::AlignLeft);

    auto* blurRow = new QHBoxLayout;
    blurLabel_ = new QLabel(pane);
    blurRow->addWidget(blurLabel_);
    blurSlider_ = new QSlider(Qt::Horizontal, pane);
    // A QSlider holds whole numbers only, so the blur is scaled: position blurSteps stands for a
    // blur of 1, and the right end for blurMaximum. connectSlider gets the same factor and must
    // keep it.
    blurSlider_->setRange(0, int(blurMaximum * blurSteps));
    connectSlider(blurSlider_, blurSteps, &ScreenshotStyle::backgroundBlur);
    blurRow->addWidget(blurSlider_, 1);
    column->addLayout(blurRow);
    return pane;
}

// Replaces the thumbnails as a whole instead of matching old ones with new. Deleting a button also
// takes it out of the grid layout, and the list is cleared at once so that no dangling pointer
// remains.
void ScreenshotStyleInspector::rebuildWallpaperGrid()
{
    for (StyleSwatchButton* thumb : std::as_const(wallpaperThumbs_))
        delete thumb;
    wallpaperThumbs_.clear();
    int index = 0;
    for (const WallpaperLibrary::Item& item : wallpapers_.items()) {
        auto* thumb = StyleSwatchButton::thumbnail(item.thumbnail, theme_.primary, wallpaperGridHolder_);
        thumb->setAccessibleName(item.name);
        // Copies the path, because the item belongs to the library and its list may change before
        // the click.
        connect(thumb, &QAbstractButton::clicked, this, [this, path = item.path] { applyWallpaper(path); });
        wallpaperThumbs_.append(thumb);
        wallpaperGrid_->addWidget(thumb, index / wallpaperColumns, index % wallpaperColumns);
        ++index;
    }
    refresh();
}

// MARK: shared steps

void ScreenshotStyleInspector::willChange()
{
    // The callback is optional. It has to run before the style is written, otherwise an undo step
    // would record the new style instead of the old.
    if (callbacks_.onStyleWillChange)
        callbacks_.onStyleWillChange();
}

// Changes a copy and sets it once, so a change of several fields, such as fill and padding,
// reaches the binding as a single update.
void ScreenshotStyleInspector::write(const std::function<void(ScreenshotStyle&)>& change)
{
    ScreenshotStyle style = style_.get();
    change(style);
    style_.set(style);
}

void ScreenshotStyleInspector::assignSolidColor(const QColor& color)
{
    // Setting the colour on an open picker makes it emit currentColorChanged, which leads to
    // solidColorDidChange. With the flag up that call returns early; without it, a colour set by
    // the program would be written back as an edit with an undo step.
    suppressSolidOnChange_ = true;
    solidColor_ = color;
    colorWell_->setColors(color, color);
    if (colorDialog_)
        colorDialog_->setCurrentColor(color);
    // The picker reports the assignment on this turn; the flag drops on the next.
    QTimer::singleShot(0, this, [this] { suppressSolidOnChange_ = false; });
}

// MARK: the algorithms of the Background card

void ScreenshotStyleInspector::selectFillTab(FillTab tab)
{
    // Set apart from the fill, because the wallpaper tab can be chosen while the library is empty;
    // the fill then stays as it was and the tab still changes.
    selectedFillTab_ = tab;
    willChange();
    const QList<WallpaperLibrary::Item>& items = wallpapers_.items();
    write([&](ScreenshotStyle& style) {
        switch (tab) {
        case FillTab::gradient:
            // The tab starts from aurora whatever preset was used before; other presets come from
            // the swatches.
            style.fill = ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::aurora);
            break;
        case FillTab::solid:
            style.fill = ScreenshotStyle::Fill::solid(RGBAColor(solidColor_));
            break;
        case FillTab::wallpaper:
            // A wallpaper already in use is kept. Otherwise the first item of the library is
            // taken, and with no items the fill stays untouched.
            if (style.fill.kind() != ScreenshotStyle::Fill::Kind::wallpaper && !items.isEmpty())
                style.fill = ScreenshotStyle::Fill::wallpaper(QUrl::fromLocalFile(items.first().path));
            break;
        case FillTab::plain:
            style.fill = ScreenshotStyle::Fill::plain();
            // Plain has no backdrop to pad. The return leaves only the lambda and skips the
            // padding rule below, so the zero stands.
            style.padding = 0;
            return;
        }
        StyleInspectorRules::applyPaddingRule(style);
    });
    // Called directly because the tab may have changed without any change of the style.
    refresh();
}

// Sets fill and padding in one write, after the undo step, as the other fill choices do.
void ScreenshotStyleInspector::applyGradientPreset(ScreenshotStyle::GradientPreset preset)
{
    willChange();
    write([&](ScreenshotStyle& style) {
        style.fill = ScreenshotStyle::Fill::gradient(preset);
        StyleInspectorRules::applyPaddingRule(style);
    });
}

// Receives the colours the user picks in the dialog; those set by assignSolidColor are turned away
// by the flag.
void ScreenshotStyleInspector::solidColorDidChange(const QColor& color)
{
    if (suppressSolidOnChange_)
        return;
    solidColor_ = color;
    colorWell_->setColors(color, color);
    // A drag in the picker streams changes: at most one step per interval.
    const qint64 now = clock_();
    // The time moves on only when a step is recorded. After a step at time 0, changes up to and
    // including colorUndoIntervalMs add none, and the first one later does, so a long drag leaves
    // a trail of steps instead of one per mouse move.
    if (!lastColorUndoTime_ || now - *lastColorUndoTime_ > colorUndoIntervalMs) {
        willChange();
        lastColorUndoTime_ = now;
    }
    // Outside the condition, so the preview follows each colour of the drag even when no undo step
    // is recorded.
    write([&](ScreenshotStyle& style) {
        style.fill = ScreenshotStyle::Fill::solid(RGBAColor(color));
        StyleInspectorRules::applyPaddingRule(style);
    });
}

void ScreenshotStyleInspector::applySolidSwatch(const RGBAColor& color)
{
    willChange();
    // Moves the well and an open picker to the swatch's colour under the flag, so the click counts
    // as one edit and not as a second one from the picker. Unlike a picker drag, each click
    // records its own undo step.
    assignSolidColor(color.toColor());
    write([&](ScreenshotStyle& style) {
        style.fill = ScreenshotStyle::Fill::solid(color);
        StyleInspectorRules::applyPaddingRule(style);
    });
}

// The style refers to the wallpaper by file URL, so the plain path from the library is converted
// here.
void ScreenshotStyleInspector::applyWallpaper(const QString& path)
{
    willChange();
    write([&](ScreenshotStyle& style) {
        style.fill = ScreenshotStyle::Fill::wallpaper(QUrl::fromLocalFile(path));
        StyleInspectorRules::applyPaddingRule(style);
    });
}

void ScreenshotStyleInspector::chooseWallpaperImage()
{
    QFileDialog dialog(window());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList types;
    // Limits the dialog to the formats Qt can read on this system, image plugins included. MIME
    // names are plain ASCII, so Latin-1 conversion loses nothing.
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        types.append(QString::fromLatin1(type));
    dialog.setMimeTypeFilters(types);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Cancelling returns before willChange, so it leaves no undo step behind.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    willChange();
    write([&](ScreenshotStyle& style) {
        style.fill = ScreenshotStyle::Fill::wallpaper(QUrl::fromLocalFile(path));
        StyleInspectorRules::applyPaddingRule(style);
    });
}

// Creates the picker on first use and keeps it for later calls, so the signal is connected once
// per dialog.
void ScreenshotStyleInspector::openColorPicker()
{
    if (!colorDialog_) {
        // Parentless, so it is a window of its own beside the Studio.
        colorDialog_ = new QColorDialog(solidColor_);
        colorDialog_->setOption(QColorDialog::ShowAlphaChannel, false);
        // Colours take effect as they are picked, through currentColorChanged, so OK and Cancel
        // would have nothing to do.
        colorDialog_->setOption(QColorDialog::NoButtons, true);
        colorDialog_->setWindowTitle(l10n_.localized(BRIMORA_TEXT("Solid Color")));
        connect(colorDialog_, &QColorDialog::currentColorChanged, this,
                &ScreenshotStyleInspector::solidColorDidChange);
    }
    // Goes through assignSolidColor so that bringing the picker up to date is not taken for a pick
    // by the user.
    assignSolidColor(solidColor_);
    // Not modal, so the Studio stays usable beside the picker; raise() brings forward a picker
    // that was already open behind other windows.
    colorDialog_->setModal(false);
    colorDialog_->show();
    colorDialog_->raise();
}

// Takes tab and colour from the style without writing to it. For a fill that is not solid, get_if
// gives null and solidColor_ keeps its last value, which the solid tab uses when it is chosen
// next.
void ScreenshotStyleInspector::syncFromStyle()
{
    const ScreenshotStyle style = style_.get();
    selectedFillTab_ = StyleInspectorRules::fillTab(style.fill);
    if (const auto* solid = std::get_if<ScreenshotStyle::Fill::Solid>(&style.fill.value))
        assignSolidColor(solid->color.toColor());
}

void ScreenshotStyleInspector::fillDidChange(const ScreenshotStyle::Fill& fill)
{
    // Unlike syncFromStyle, which goes by the fill alone, this also weighs the tab the user has
    // open.
    selectedFillTab_ = StyleInspectorRules::tabAfterFillChange(selectedFillTab_, fill);
    if (const auto* solid = std::get_if<ScreenshotStyle::Fill::Solid>(&fill.value))
        assignSolidColor(solid->color.toColor());
}

// The constructor does not call this, so building the column does not ask the library to load; the
// grid is filled through itemsChanged.
void ScreenshotStyleInspector::loadWallpapersIfNeeded()
{
    if (!wallpapers_.loaded())
        wallpapers_.loadIfNeeded();
}

void ScreenshotStyleInspector::styleDidChange()
{
    const ScreenshotStyle::Fill fill = style_.get().fill;
    // Only a different fill may move the tab or the solid colour. A change of padding or blur
    // leaves the fill equal and goes straight to refresh.
    if (shownFill_ && *shownFill_ != fill)
        fillDidChange(fill);
    shownFill_ = fill;
    refresh();
}

// value() gives null instead of failing when the index is outside the list.
FillTabButton* ScreenshotStyleInspector::tabButton(FillTab tab) const { return tabs_.value(int(tab)); }

// Null until the picker is opened for the first time.
QColorDialog* ScreenshotStyleInspector::colorDialog() const { return colorDialog_.data(); }

void ScreenshotStyleInspector::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new palette gets the same refresh as a change of theme or language.
    if (event->type() == QEvent::PaletteChange)
        refreshTexts();
}
