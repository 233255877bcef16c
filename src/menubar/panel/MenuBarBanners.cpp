/*
 * Builds the panel's four status banners: recording, file stash, pinned screenshots and
 * keep-awake. Each constructor creates the controls, connects the source's change signal to
 * sync(), and calls sync() once for the state at that moment. sync() reads the source afresh and
 * shows, hides and fills the banner; button clicks go to the source, whose signals then bring the
 * banner up to date. The banners hold references to those sources, which must outlive them. The
 * recording banner picks its tint again at each sync, while the others set theirs when built.
 */
#include "menubar/panel/MenuBarBanners.h"

#include "menubar/MenuBarFontSet.h"
#include "menubar/MenuBarTexts.h"
#include "recording/session/RecordingSessionStore.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/dropshelf/DropShelfAction.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/StatusColors.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QFileInfo>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double bannerCornerRadius = 9;

// The recording banner's leading dot, in the banner's tint.
class BannerDot : public QWidget {
public:
    explicit BannerDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    void setColor(const QColor& color)
    {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

// Plain text is set because a QLabel otherwise guesses the format and could read markup in a text
// as rich text. Without word wrap the text stays on one line and the banner keeps its height.
QLabel* bannerLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setFont(font);
    return label;
}

// Edits a copy of the label's own palette, so the other colour roles stay as they were. WindowText
// is the role a QLabel draws its text with.
void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Built on the first call and kept while the program runs, so the returned reference stays valid
// and later calls do no lookup.
const ToolTheme& recordScreenBannerTheme()
{
    static const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
    return theme;
}

// The static holds its own copy of the colour, so the reference does not depend on the theme
// object it was read from.
const QColor& pinnedBannerAccent()
{
    static const QColor accent = ToolTheme::forKey(ToolThemeKey::screenshot).primary;
    return accent;
}

} // namespace

// Takes 85% of the line height and rounds to a whole number: a height of 16 gives 13.6, so 14.
double menuBarSymbolSide(const QFont& font) { return std::round(QFontMetricsF(font).height() * 0.85); }

MenuBarBannerFrame::MenuBarBannerFrame(QWidget* parent) : QWidget(parent) {}

// Keeps the tint and the two opacities apart; they are combined only when painting. tint()
// therefore returns the colour just as it was passed in.
void MenuBarBannerFrame::setTint(const QColor& tint, double fillOpacity, double strokeOpacity)
{
    tint_ = tint;
    fillOpacity_ = fillOpacity;
    strokeOpacity_ = strokeOpacity;
    update();
}

// The border goes on after the fill, so it lies over the fill's edge. It is drawn inside the
// frame, because a line centred on the widget's edge would lose its outer half.
void MenuBarBannerFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    RoundedSurface::fill(painter, frame, bannerCornerRadius, {withAlpha(tint_, fillOpacity_)});
    RoundedSurface::strokeInside(painter, frame, bannerCornerRadius, withAlpha(tint_, strokeOpacity_), 1);
}

// ---- Recording ----

MenuBarRecordingBannerModule::MenuBarRecordingBannerModule(const MenuBarFontSet& fonts, RecordingSessionStore& recording,
                                                           ThemeManager& theme, LocalizationCenter& l10n,
                                                           QWidget* parent)
    : MenuBarBannerFrame(parent), recording_(recording), theme_(theme), l10n_(l10n), dot_(new BannerDot(this)),
      title_(bannerLabel(fonts.captionSemibold, this)), elapsed_(bannerLabel(fonts.monoBoldMono, this))
{
    // pause_ and stop_ are not in the initialiser list, so they must be assigned before the layout
    // and the closing sync() use them. The pause button starts without text or symbol, since
    // sync() sets both from the pause state.
    setObjectName(QStringLiteral("MenuBarRecordingBanner"));
    pause_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, theme,
                              this);
    pause_->setControlSize(StudioControlSize::mini);
    stop_ = new StudioButton(l10n.localized(BRIMORA_TEXT("Stop")), StudioPrimaryButtonStyle{recordScreenBannerTheme(), false},
                             theme, this);
    stop_->setSymbol(QStringLiteral("stop.fill"));
    stop_->setControlSize(StudioControlSize::mini);
    // The click changes only the store. The button's text and symbol follow when the store's state
    // signals reach sync().
    connect(pause_, &QAbstractButton::clicked, this, [this] { recording_.togglePause(); });
    // The store stops only while recording; a second click while stopping does nothing.
    connect(stop_, &QAbstractButton::clicked, this, [this] { recording_.stopIfRecording(); });

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(elapsed_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addLayout(texts);
    // The stretch takes the spare width and pushes the two buttons to the right edge.
    row->addStretch(1);
    row->addSpacing(6);
    row->addWidget(pause_, 0, Qt::AlignVCenter);
    row->addWidget(stop_, 0, Qt::AlignVCenter);

    // The loop deduces one type for the whole list, so the three signals must share a signature. A
    // signal with other parameters needs its own connect.
    for (auto signal : {&RecordingSessionState::phaseChanged, &RecordingSessionState::isPausedChanged,
                        &RecordingSessionState::elapsedSecondsChanged})
        connect(&recording_.state(), signal, this, &MenuBarRecordingBannerModule::sync);
    // The signals report changes only, so a banner built in the middle of a recording would stay
    // wrong until the next one without this call.
    sync();
}

// Serves all three signals and takes no argument from them, so the order in which they arrive does
// not matter: the last call leaves the banner matching the state.
void MenuBarRecordingBannerModule::sync()
{
    using Phase = RecordingSessionStore::Phase;
    const Phase phase = recording_.state().phase();
    const bool shown = phase == Phase::countingDown || phase == Phase::recording || phase == Phase::stopping;
    // A hidden banner returns early and keeps its old texts and tint. They are set again in the
    // same call that next shows it.
    setVisible(shown);
    if (!shown)
        return;
    const bool countingDown = phase == Phase::countingDown;
    const bool paused = recording_.state().isPaused();
    const ColorScheme scheme = theme_.preferredColorScheme();
    // Orange stands for a countdown or a pause, red for a recording that runs or is stopping
    // unpaused. The scheme is read here at each call, so the tint follows it from the next sync
    // on.
    const QColor tint = countingDown || paused ? StatusColors::orange(scheme) : StatusColors::red(scheme);
    setTint(tint, 0.11, 0.32);
    // The header declares dot_ as a plain QWidget because BannerDot exists only in this file. The
    // cast holds as long as the constructor is the one place that creates it.
    static_cast<BannerDot*>(dot_)->setColor(tint);
    // The countdown is tested first, so it wins over a set pause flag. The stopping phase has no
    // title of its own and shows one of the recording titles.
    title_->setText(countingDown ? l10n_.localized(BRIMORA_TEXT("Starting…"))
                    : paused     ? l10n_.localized(BRIMORA_TEXT("Recording Paused"))
                                 : l10n_.localized(BRIMORA_TEXT("Recording Screen")));
    elapsed_->setText(formatElapsedTime(recording_.state().elapsedSeconds()));
    setLabelColor(elapsed_, tint);
    pause_->setText(paused ? l10n_.localized(BRIMORA_TEXT("Resume")) : l10n_.localized(BRIMORA_TEXT("Pause")));
    pause_->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    // Hidden buttons give up their room in the row. Both stay visible in the stopping phase,
    // because only the countdown hides them.
    pause_->setVisible(!countingDown);
    stop_->setVisible(!countingDown);
}

// ---- File stash ----

MenuBarStashBannerModule::MenuBarStashBannerModule(const MenuBarFontSet& fonts, std::function<void()> dismissPopover,
                                                   ScreenDropShelfController& dropShelf, ThemeManager& theme,
                                                   LocalizationCenter& l10n, QWidget* parent)
    : MenuBarBannerFrame(parent), dismissPopover_(std::move(dismissPopover)), dropShelf_(dropShelf), l10n_(l10n),
      title_(bannerLabel(fonts.captionSemibold, this)), firstFile_(new ElidedLabel(this))
{
    // The banner has a single tint, so it is set once here and sync() leaves it alone.
    setObjectName(QStringLiteral("MenuBarStashBanner"));
    setTint(stashAccentColor(), 0.1, 0.3);
    auto* symbol = new StudioSymbolView(QStringLiteral("tray.full.fill"), menuBarSymbolSide(fonts.cardTitleBold), this);
    symbol->setColor(stashAccentColor());
    // File names come from outside: drawn as plain text, cut in the middle.
    firstFile_->setFont(fonts.microRegular);
    firstFile_->setTone(ElidedLabel::Tone::secondary);
    firstFile_->setElideMode(Qt::ElideMiddle);
    openShelf_ = new StudioButton(l10n.localized(BRIMORA_TEXT("Open Shelf")),
                                  StudioPrimaryButtonStyle{dropShelfStashTheme(), false}, theme, this);
    openShelf_->setControlSize(StudioControlSize::mini);
    clear_ = new StudioButton(QString(),
                              StudioSecondaryButtonStyle{false, StatusColors::red(theme.preferredColorScheme()), false},
                              theme, this);
    clear_->setSymbol(QStringLiteral("trash"));
    clear_->setControlSize(StudioControlSize::mini);
    clear_->setToolTip(l10n.localized(BRIMORA_TEXT("Clear stash")));
    // The popover is dismissed before the stash is presented. An empty callback is allowed and
    // skipped, since calling an empty std::function throws. The callback must leave this banner
    // alive, as dropShelf_ is read through it afterwards.
    connect(openShelf_, &QAbstractButton::clicked, this, [this] {
        if (dismissPopover_)
            dismissPopover_();
        dropShelf_.stash().presentStash();
    });
    connect(clear_, &QAbstractButton::clicked, this, &MenuBarStashBannerModule::clearStash);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(firstFile_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    // The text column takes the stretch here, unlike in the recording banner, so a long file name
    // gets all the spare width before it has to be cut.
    row->addLayout(texts, 1);
    row->addSpacing(4);
    row->addWidget(openShelf_, 0, Qt::AlignVCenter);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    connect(&dropShelf_.stash(), &DropShelfStash::stashStateChanged, this, &MenuBarStashBannerModule::sync);
    sync();
}

const QColor& MenuBarStashBannerModule::stashAccentColor() { return dropShelfStashTheme().primary; }

// The button and outside callers share this path. The texts are not touched here; they change when
// the stash reports its new state.
void MenuBarStashBannerModule::clearStash() { dropShelf_.stash().clearStash(true); }

void MenuBarStashBannerModule::sync()
{
    // The early return below also guards urls.first(), which must not be called on an empty list.
    const QList<QUrl>& urls = dropShelf_.stash().stashState().urls;
    setVisible(!urls.isEmpty());
    if (urls.isEmpty())
        return;
    const qint64 count = urls.size();
    title_->setText(countText(l10n_, BRIMORA_TEXT("File Stash · %n file(s)"), count));
    // Only the last part of the path is shown, followed by the number of other files: three files
    // starting with /tmp/a/report.pdf read "report.pdf +2", and a single file has no suffix.
    const QString name = QFileInfo(urls.first().path()).fileName();
    firstFile_->setText(count > 1 ? name + QStringLiteral(" +") + QString::number(count - 1) : name);
}

// ---- Pinned screenshots ----

MenuBarPinnedBannerModule::MenuBarPinnedBannerModule(const MenuBarFontSet& fonts, PinnedScreenshotManager& pins,
                                                     ThemeManager& theme, LocalizationCenter& l10n, QWidget* parent)
    : MenuBarBannerFrame(parent), pins_(pins), l10n_(l10n), title_(bannerLabel(fonts.captionSemibold, this))
{
    setObjectName(QStringLiteral("MenuBarPinnedBanner"));
    setTint(pinnedBannerAccent(), 0.1, 0.28);
    auto* symbol = new StudioSymbolView(QStringLiteral("pin.fill"), menuBarSymbolSide(fonts.rowTitleSemibold), this);
    symbol->setColor(pinnedBannerAccent());
    closeAll_ = new StudioButton(l10n.localized(BRIMORA_TEXT("Close All")),
                                 StudioSecondaryButtonStyle{false, StatusColors::red(theme.preferredColorScheme()), false},
                                 theme, this);
    closeAll_->setControlSize(StudioControlSize::mini);
    // Closing the pins does not hide the banner directly; it hides when the manager's count signal
    // reaches sync() with zero.
    connect(closeAll_, &QAbstractButton::clicked, this, [this] { pins_.closeAll(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(10);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addSpacing(4);
    row->addWidget(closeAll_, 0, Qt::AlignVCenter);
    connect(&pins_, &PinnedScreenshotManager::pinnedCountChanged, this, &MenuBarPinnedBannerModule::sync);
    sync();
}

void MenuBarPinnedBannerModule::sync()
{
    // The title is rewritten at zero too, which does not show because the banner is hidden by
    // then.
    const int count = pins_.pinnedCount();
    setVisible(count > 0);
    title_->setText(formatText(l10n_.localized(BRIMORA_TEXT("Pinned Screenshots · %d")), {qint64(count)}));
}

// ---- Keep awake ----

MenuBarKeepAwakeChip::MenuBarKeepAwakeChip(KeepAwakeDuration duration, const MenuBarFontSet& fonts, ColorScheme scheme,
                                           QWidget* parent)
    : QAbstractButton(parent), duration_(duration), fonts_(fonts), orange_(StatusColors::orange(scheme))
{
    // The label is stored as the button's text, which both sizeHint() and paintEvent() read, so
    // measuring and drawing use the same string.
    setText(label(duration));
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy a click on a chip leaves the keyboard focus where it was. The fixed
    // size policy below makes the layout keep each chip at its size hint.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString MenuBarKeepAwakeChip::label(KeepAwakeDuration duration)
{
    switch (duration) {
    case KeepAwakeDuration::minutes15: return QStringLiteral("15m");
    case KeepAwakeDuration::minutes30: return QStringLiteral("30m");
    case KeepAwakeDuration::hour1: return QStringLiteral("1h");
    case KeepAwakeDuration::hours2: return QStringLiteral("2h");
    case KeepAwakeDuration::hours5: return QStringLiteral("5h");
    case KeepAwakeDuration::indefinite: break;
    }
    // The indefinite duration leaves the switch and lands here. With no default case, a compiler
    // that checks enum switches can point out a duration added later.
    return QStringLiteral("∞");
}

// Selection changes the font weight and with it the width, so the layout is told as well as the
// painter. The flag is stored first because sizeHint() reads it. An unchanged value returns early
// and costs no new layout.
void MenuBarKeepAwakeChip::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    updateGeometry();
    update();
}

QSize MenuBarKeepAwakeChip::sizeHint() const
{
    // The font must be the one paintEvent() picks, or the text may not fit. The margins are 5 a
    // side across and 3 a side down, rounded up: an advance of 18.3 gives 28.3, so 29. fonts_ is a
    // reference, so the font set must outlive the chip.
    const QFontMetricsF metrics(selected_ ? fonts_.microBoldMono : fonts_.microMediumMono);
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 10)), int(std::ceil(metrics.height() + 6))};
}

void MenuBarKeepAwakeChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange = orange_;
    const QRectF frame(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? orange : withAlpha(orange, 0.14));
    // A radius of half the height turns the short ends into half circles, which makes the capsule.
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setFont(selected_ ? fonts_.microBoldMono : fonts_.microMediumMono);
    // Text is drawn with the pen, which was switched off for the capsule, so it has to be set
    // again here.
    painter.setPen(selected_ ? QColor(Qt::white) : orange);
    painter.drawText(frame, Qt::AlignCenter, text());
}

MenuBarKeepAwakeBannerModule::MenuBarKeepAwakeBannerModule(const MenuBarFontSet& fonts, KeepAwakeController& keepAwake,
                                                           ThemeManager& theme, LocalizationCenter& l10n,
                                                           QWidget* parent)
    : MenuBarBannerFrame(parent), keepAwake_(keepAwake), l10n_(l10n), title_(new ElidedLabel(this)),
      status_(new ElidedLabel(this)), ticker_(new QTimer(this))
{
    setObjectName(QStringLiteral("MenuBarKeepAwakeBanner"));
    const QColor orange = StatusColors::orange(theme.preferredColorScheme());
    setTint(orange, 0.11, 0.32);
    auto* symbol =
        new StudioSymbolView(QStringLiteral("cup.and.saucer.fill"), menuBarSymbolSide(fonts.rowTitleSemibold), this);
    symbol->setColor(orange);
    const QString title = l10n.localized(BRIMORA_TEXT("Keep Awake Active"));
    title_->setFont(fonts.captionSemibold);
    title_->setText(title);
    // The tooltip repeats the whole title, so it can still be read when the label has to shorten
    // it.
    title_->setToolTip(title);
    title_->setMinimumScaleFactor(0.85);
    status_->setFont(fonts.microMediumMono);
    status_->setTone(ElidedLabel::Tone::secondary);
    status_->setMinimumScaleFactor(0.82);
    stop_ = new StudioButton(l10n.localized(BRIMORA_TEXT("Stop")), StudioSecondaryButtonStyle{false, orange, false},
                             theme, this);
    stop_->setControlSize(StudioControlSize::mini);
    connect(stop_, &QAbstractButton::clicked, this,
            [this] { keepAwake_.deactivate(KeepAwakeReleaseReason::manual(), true); });

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(status_);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(2);
    // Makes one chip per duration, in the order of allCases(). The click handler copies the
    // duration, since the loop variable is gone by the time of a click. The chips are children of
    // the banner, so chips_ only points at them and frees nothing.
    for (KeepAwakeDuration duration : KeepAwakeDurations::allCases()) {
        auto* chip = new MenuBarKeepAwakeChip(duration, fonts, theme.preferredColorScheme(), this);
        // The running duration too: it starts over from now, quietly.
        connect(chip, &QAbstractButton::clicked, this,
                [this, duration] { keepAwake_.activate(duration, keepAwake_.now(), false); });
        chipRow->addWidget(chip);
        chips_.append(chip);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(4);
    row->addLayout(chipRow);
    row->addWidget(stop_, 0, Qt::AlignVCenter);

    // Only the interval is set here; sync() decides whether the timer runs. A tick goes to
    // showStatus() rather than sync(), as it changes the remaining time but neither the chips nor
    // the visibility.
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &MenuBarKeepAwakeBannerModule::showStatus);
    connect(&keepAwake_, &KeepAwakeController::stateChanged, this, &MenuBarKeepAwakeBannerModule::sync);
    // Must come after the chips and the ticker are set up, because sync() uses both.
    sync();
}

// Works from its arguments alone, so a line can be computed for any moment without a running
// controller.
QString MenuBarKeepAwakeBannerModule::statusLine(KeepAwakeDuration active, const std::optional<QDateTime>& endDate,
                                                 std::optional<int> remainingSeconds, const QDateTime& now,
                                                 LocalizationCenter& l10n)
{
    if (active == KeepAwakeDuration::indefinite)
        return l10n.localized(BRIMORA_TEXT("Active · Until off"));
    // An end date wins over the passed seconds, because it can be measured against now. If that
    // gives 245, the line reads "Active · 04:05 left"; with neither value the time left is "∞".
    const std::optional<int> seconds = endDate ? KeepAwakeController::remainingSeconds(endDate, now) : remainingSeconds;
    const QString left = seconds ? formatElapsedTime(*seconds) : QStringLiteral("∞");
    return formatText(l10n.localized(BRIMORA_TEXT("Active · %@ left")), {left});
}

bool MenuBarKeepAwakeBannerModule::isTicking() const { return ticker_->isActive(); }

void MenuBarKeepAwakeBannerModule::sync()
{
    const bool active = keepAwake_.isActive();
    setVisible(active);
    // The active test keeps every chip unselected while nothing is held, whatever duration the
    // controller still reports.
    for (MenuBarKeepAwakeChip* chip : std::as_const(chips_))
        chip->setSelected(active && chip->duration() == keepAwake_.activeDuration());
    // The clock runs only while a timed hold is on show.
    if (active && keepAwake_.endDate() && keepAwake_.activeDuration() != KeepAwakeDuration::indefinite)
        ticker_->start();
    else
        ticker_->stop();
    // Refreshes at once, so the new time does not wait up to a second for the first tick. It also
    // sets the text of an indefinite hold, for which the timer stays off.
    showStatus();
}

// Computes the line anew from the controller's clock at each tick instead of counting down a
// stored number, so with an end date a late or missed tick adds no lasting error.
void MenuBarKeepAwakeBannerModule::showStatus()
{
    status_->setText(statusLine(keepAwake_.activeDuration(), keepAwake_.endDate(), keepAwake_.remainingSeconds(),
                                keepAwake_.now(), l10n_));
}
