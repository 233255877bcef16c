/*
 * Builds the capture bar's widgets once and keeps them in step with outside state. build() lays
 * out the two rows and wires each click to a call on the controller; the apply methods fill in
 * colours, texts, the history badge, the desktop icon button and the chosen timer chip. They use
 * the widgets without null checks, so build() has to run first. Later, signals from the theme,
 * language, history, icon hider and controller rerun the matching apply method. Capture buttons
 * and chips are matched to their entries by position.
 */
#include "screenshot/capture/AllInOneCaptureHUDView.h"

#include "capture/DesktopIconHider.h"
#include "screenshot/capture/AllInOneCaptureHUDCaptureButton.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/AllInOneCaptureHUDTimerChip.h"
#include "screenshot/capture/AllInOneCaptureHUDToolButton.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/MaterialSurface.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/icons/StudioIcons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Action = ScreenshotShortcutController::Action;

// Decides which controller call a button's click makes; only the capture role passes on the
// entry's action.
enum class Role { capture, record, history };

// For the record and history roles the action is a filler that their click handlers do not read.
struct CaptureEntry {
    QString title;
    QString symbol;
    Role role;
    Action action;
};

// The order here is the order on screen and the index into captureButtons_. applyTheme() tints
// index 7 as Record and historyButton() takes the last one, so moving, adding or removing an entry
// means checking both.
const QList<CaptureEntry>& captureEntries()
{
    static const QList<CaptureEntry> entries{
        {BRIMORA_TEXT("Area"), QStringLiteral("viewfinder"), Role::capture, Action::captureArea},
        {BRIMORA_TEXT("Prev Area"), QStringLiteral("arrow.counterclockwise.circle"), Role::capture,
         Action::capturePreviousArea},
        {BRIMORA_TEXT("Scroll"), QStringLiteral("arrow.up.and.down.text.horizontal"), Role::capture,
         Action::scrollingCapture},
        {BRIMORA_TEXT("Window"), QStringLiteral("macwindow"), Role::capture, Action::captureWindow},
        {BRIMORA_TEXT("Full Screen"), QStringLiteral("display"), Role::capture, Action::captureFullScreen},
        {BRIMORA_TEXT("OCR"), QStringLiteral("text.viewfinder"), Role::capture, Action::captureText},
        {BRIMORA_TEXT("Pin Area"), QStringLiteral("pin.fill"), Role::capture, Action::pinArea},
        {BRIMORA_TEXT("Record"), QStringLiteral("record.circle"), Role::record, Action::allInOne},
        {BRIMORA_TEXT("History"), QStringLiteral("clock.arrow.circlepath"), Role::history, Action::allInOne},
    };
    return entries;
}

QString timerTitle(CaptureTimerDelay delay)
{
    switch (delay) {
    case CaptureTimerDelay::off: return BRIMORA_TEXT("Off");
    case CaptureTimerDelay::threeSeconds: return BRIMORA_TEXT("3s");
    case CaptureTimerDelay::fiveSeconds: return BRIMORA_TEXT("5s");
    case CaptureTimerDelay::tenSeconds: return BRIMORA_TEXT("10s");
    }
    // Reached only by a value outside the four cases; the chip would then have an empty title.
    return {};
}

// A hairline in the separator colour.
class Divider : public QWidget {
public:
    // The length counts for a vertical line only. A horizontal one takes its width from the
    // layout, which is why build() passes 0 for it.
    Divider(Qt::Orientation orientation, int length, double opacity, QWidget* parent)
        : QWidget(parent)
        , opacity_(opacity)
    {
        if (orientation == Qt::Horizontal) {
            setFixedHeight(1);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            setFixedSize(1, length);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), withAlpha(studioSeparatorColor(), opacity_));
    }

private:
    double opacity_;
};

// Resolved on first use and kept for the life of the program. The chips take a copy of its primary
// colour when built, so applyTheme() has nothing to hand them.
const ToolTheme& barTheme()
{
    static const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::screenshot);
    return theme;
}

} // namespace

AllInOneCaptureHUDView::AllInOneCaptureHUDView(AllInOneCaptureHUDController& hud, ThemeManager& themeManager,
                                               LocalizationCenter& l10n, CaptureHistoryStore& history,
                                               DesktopIconHider& desktopIcons, bool hasPreviousArea, QWidget* parent)
    : QWidget(parent)
    , hud_(hud)
    , themeManager_(themeManager)
    , l10n_(l10n)
    , history_(history)
    , desktopIconHider_(desktopIcons)
    , hasPreviousArea_(hasPreviousArea)
{
    setObjectName(QStringLiteral("AllInOneCaptureHUDView"));
    // The corners outside the rounded fill are never painted, so they must stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    applyTheme();
    applyTexts();
    applyHistoryCount();
    applyDesktopIcons();
    applyTimerDelay();

    // All four signals lead to the same full pass, because the palette, the icon colours and the
    // icon sizes are worked out together there.
    for (auto signal : {&ThemeManager::appearanceChanged, &ThemeManager::fontSizeChanged,
                        &ThemeManager::accentColorChanged, &ThemeManager::systemIsDarkChanged})
        connect(&themeManager_, signal, this, &AllInOneCaptureHUDView::applyTheme);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &AllInOneCaptureHUDView::applyTexts);
    connect(&history_, &CaptureHistoryStore::itemsChanged, this, &AllInOneCaptureHUDView::applyHistoryCount);
    connect(&desktopIconHider_, &DesktopIconHider::stateChanged, this, &AllInOneCaptureHUDView::applyDesktopIcons);
    connect(&hud_, &AllInOneCaptureHUDController::timerDelayChanged, this, &AllInOneCaptureHUDView::applyTimerDelay);
}

AllInOneCaptureHUDView::~AllInOneCaptureHUDView() = default;

ColorScheme AllInOneCaptureHUDView::colorScheme() const { return themeManager_.preferredColorScheme(); }

// Uses the same radius as paintEvent(), so a window cut to this region matches the painted
// outline.
QRegion AllInOneCaptureHUDView::barRegion() const { return RoundedSurface::region(rect(), cornerRadius); }

void AllInOneCaptureHUDView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 11, 14, 11);
    column->setSpacing(9);

    auto* captureRow = new QHBoxLayout;
    captureRow->setSpacing(6);
    for (const CaptureEntry& entry : captureEntries()) {
        auto* button = new AllInOneCaptureHUDCaptureButton(entry.symbol, themeManager_, this);
        captureButtons_.append(button);
        // An equal stretch for each button shares any spare width evenly across the row.
        captureRow->addWidget(button, 1);
        switch (entry.role) {
        case Role::capture:
            // The action is copied into the handler, and using this view as the context ends the
            // connection when the view is destroyed.
            connect(button, &QAbstractButton::clicked, this, [this, action = entry.action] { hud_.capture(action); });
            break;
        case Role::record:
            connect(button, &QAbstractButton::clicked, this, [this] { hud_.openRecordTool(); });
            break;
        case Role::history:
            connect(button, &QAbstractButton::clicked, this, [this] { hud_.openHistory(); });
            break;
        }
        // Set once from the constructor's flag; no apply method touches it again, so an area
        // captured later does not enable this button.
        if (entry.action == Action::capturePreviousArea)
            button->setEnabled(hasPreviousArea_);
    }
    column->addLayout(captureRow);

    auto* line = new Divider(Qt::Horizontal, 0, 0.35, this);
    dividers_.append(line);
    column->addWidget(line);

    auto* toolsRow = new QHBoxLayout;
    toolsRow->setSpacing(8);
    auto* timerGroup = new QHBoxLayout;
    timerGroup->setSpacing(4);
    auto* timer = new StudioSymbolView(QStringLiteral("timer"), 12, this);
    // applyTheme() finds the symbol by this name, as no member holds it. If the two names differ,
    // the symbol silently keeps its initial size and colour.
    timer->setObjectName(QStringLiteral("AllInOneCaptureHUDTimerSymbol"));
    timerGroup->addWidget(timer, 0, Qt::AlignVCenter);
    for (CaptureTimerDelay delay : allCaptureTimerDelays()) {
        auto* chip = new AllInOneCaptureHUDTimerChip(barTheme().primary, themeManager_, this);
        timerChips_.append(chip);
        timerGroup->addWidget(chip, 0, Qt::AlignVCenter);
        // The click does not select the chip itself. It asks the controller, whose
        // timerDelayChanged signal brings applyTimerDelay() round to mark the chosen one.
        connect(chip, &QAbstractButton::clicked, this, [this, delay] { hud_.setTimerDelay(delay); });
    }
    toolsRow->addLayout(timerGroup);
    auto* bar = new Divider(Qt::Vertical, 14, 1, this);
    dividers_.append(bar);
    toolsRow->addWidget(bar, 0, Qt::AlignVCenter);

    // A shared starting style; applyDesktopIcons() later replaces it on the desktop icon button,
    // while the other two keep it.
    const StudioSecondaryButtonStyle plain{.isActive = false, .accent = barTheme().primary, .fullWidth = false};
    desktopIcons_ = new AllInOneCaptureHUDToolButton(QStringLiteral("eye.slash"), plain, themeManager_, this);
    connect(desktopIcons_, &QAbstractButton::clicked, this, [this] { hud_.toggleDesktopIcons(); });
    pinClipboard_ = new AllInOneCaptureHUDToolButton(QStringLiteral("pin"), plain, themeManager_, this);
    connect(pinClipboard_, &QAbstractButton::clicked, this, [this] { hud_.pinClipboard(); });
    open_ = new AllInOneCaptureHUDToolButton(QStringLiteral("folder"), plain, themeManager_, this);
    connect(open_, &QAbstractButton::clicked, this, [this] { hud_.openImageFile(); });
    for (QWidget* button : {desktopIcons_, pinClipboard_, open_})
        toolsRow->addWidget(button, 0, Qt::AlignVCenter);
    // Takes up the spare width, which pushes the close button to the right edge.
    toolsRow->addStretch(1);

    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("AllInOneCaptureHUDClose"));
    close_->setFlat(true);
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setCursor(Qt::ArrowCursor);
    close_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; }"));
    connect(close_, &QAbstractButton::clicked, this, [this] { hud_.hide(); });
    toolsRow->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(toolsRow);
}

void AllInOneCaptureHUDView::applyTheme()
{
    // Has to come first: the secondary colour below is derived from this widget's palette, and
    // paintEvent() reads its window colour from there too.
    setPalette(themeManager_.themePalette());
    const ColorScheme scheme = colorScheme();
    const double scale = themeManager_.fontScale();
    const QColor secondary = StudioControlColors::secondary(palette().color(QPalette::WindowText), scheme);
    for (AllInOneCaptureHUDCaptureButton* button : captureButtons_)
        button->setTint(barTheme().primary);
    // Record is red rather than the tool's colour. This must follow the loop, which would
    // otherwise overwrite it.
    captureButtons_[7]->setTint(QColor(255, 59, 48));

    if (auto* timer = findChild<StudioSymbolView*>(QStringLiteral("AllInOneCaptureHUDTimerSymbol"))) {
        timer->setSide(studioFontSize(::baseSize(StudioTextStyle::caption), scale));
        timer->setColor(secondary);
    }
    const double side = studioFontSize(::baseSize(StudioTextStyle::micro), scale);
    // Rendered at twice the logical size and then marked with a pixel ratio of 2, so it stays
    // sharp on dense screens. A side of 10 gives a 20 pixel image shown at 10.
    QPixmap cross = QPixmap::fromImage(StudioIcons::image(QStringLiteral("xmark"), int(std::ceil(side * 2)), secondary));
    cross.setDevicePixelRatio(2);
    close_->setIcon(QIcon(cross));
    close_->setIconSize(QSize(int(std::ceil(side)), int(std::ceil(side))));
    // Dividers look up the separator colour while painting, so a repaint is enough to recolour
    // them.
    for (QWidget* divider : dividers_)
        divider->update();
    update();
}

void AllInOneCaptureHUDView::applyTexts()
{
    for (qsizetype i = 0; i < captureButtons_.size(); ++i)
        captureButtons_[i]->setText(l10n_.localized(captureEntries()[i].title));
    const QList<CaptureTimerDelay>& delays = allCaptureTimerDelays();
    // Chips were created by walking this same list, so index i names the same delay in both.
    for (qsizetype i = 0; i < timerChips_.size(); ++i)
        timerChips_[i]->setText(l10n_.localized(timerTitle(delays[i])));
    pinClipboard_->setText(l10n_.localized(QStringLiteral("Pin Clipboard")));
    open_->setText(l10n_.localized(QStringLiteral("Open…")));
    close_->setToolTip(l10n_.localized(QStringLiteral("Esc to close")));
    // The desktop icon button's title depends on the language as well as on the hidden state, so
    // that method sets it.
    applyDesktopIcons();
    for (QWidget* button : findChildren<QAbstractButton*>())
        button->updateGeometry();
}

void AllInOneCaptureHUDView::applyHistoryCount() { historyButton()->setBadgeCount(history_.items().size()); }

// The button offers the opposite of the current state: with the icons hidden it reads "Show
// Desktop Icons", shows the open eye and takes the active style.
void AllInOneCaptureHUDView::applyDesktopIcons()
{
    const bool hidden = desktopIconHider_.state().manualHidden;
    desktopIcons_->setText(hidden ? l10n_.localized(QStringLiteral("Show Desktop Icons"))
                                  : l10n_.localized(QStringLiteral("Hide Desktop Icons")));
    desktopIcons_->setSymbol(hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    desktopIcons_->setButtonStyle({.isActive = hidden, .accent = barTheme().primary, .fullWidth = false});
    desktopIcons_->updateGeometry();
}

void AllInOneCaptureHUDView::applyTimerDelay()
{
    const QList<CaptureTimerDelay>& delays = allCaptureTimerDelays();
    // Every chip is set, not just the new one, so the previous choice is cleared in the same pass.
    for (qsizetype i = 0; i < timerChips_.size(); ++i)
        timerChips_[i]->setSelected(delays[i] == hud_.timerDelay());
}

void AllInOneCaptureHUDView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const ColorScheme scheme = colorScheme();
    // Without a compositor's blur a translucent fill would show the desktop sharp (or black), so the material is opaque.
    RoundedSurface::fill(p, box, cornerRadius,
                         {MaterialSurface::fill(*this, palette().color(QPalette::Window), MaterialSurface::thickOpacity)});
    // The edge is a faint light line in the dark scheme and a faint dark one in the light scheme,
    // so it shows against either fill.
    RoundedSurface::strokeInside(p, box, cornerRadius,
                                 scheme == ColorScheme::dark ? withAlpha(Qt::white, 0.2) : withAlpha(Qt::black, 0.14),
                                 1);
}
