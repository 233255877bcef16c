/*
 * Draws the recording HUD and turns its two buttons into the callbacks it was given. The values
 * shown stay in the controller: each changed() signal, like a theme or language change, leads to
 * refresh(), which updates the buttons and schedules a repaint, and paintEvent() reads the current
 * seconds and pause state from the controller. The controller is held by reference and must
 * outlive the view. Presses that the buttons do not take drag the whole window.
 */
#include "recording/overlay/RecordingHUDView.h"

#include "recording/overlay/RecordingHUDController.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButtonStyles.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

ColorScheme scheme() { return ThemeManager::shared().preferredColorScheme(); }

// A small HUD button: bordered, or filled red ("prominent") with white content.
class HUDButton : public QAbstractButton {
public:
    HUDButton(bool prominent, QWidget* parent)
        : QAbstractButton(parent)
        , prominent_(prominent)
    {
        // Clicks must not take keyboard focus, since the recorded application keeps it.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    void setSymbol(const QString& symbol)
    {
        symbol_ = symbol;
        updateGeometry();
        update();
    }
    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override
    {
        const StudioButtonMetrics m = studioButtonMetrics(StudioControlSize::small);
        const double icon = std::round(QFontMetricsF(font()).ascent());
        // With an icon of 12, a horizontal padding of 8 and a text 24 wide, the width is 12 + 2 *
        // 6 + 5 + 24 = 53. Without text the padding comes from the vertical metric instead, which
        // keeps an icon-only button narrow.
        double width = icon + 2 * (text().isEmpty() ? m.verticalPadding + 2 : m.horizontalPadding * 0.75);
        if (!text().isEmpty())
            width += 5 + QFontMetricsF(font()).horizontalAdvance(text());
        return QSize(int(std::ceil(width)), 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = scheme() == ColorScheme::dark;
        const QColor red = StatusColors::red(scheme());
        QColor fill = prominent_ ? red : (dark ? QColor(255, 255, 255, 34) : QColor(0, 0, 0, 14));
        if (isDown())
            fill = fill.darker(120);
        // The half-pixel inset keeps the antialiased edge inside the widget, where it is not
        // clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        RoundedSurface::fill(p, box, 6, {fill});
        if (!prominent_)
            RoundedSurface::strokeInside(p, box, 6, dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 40), 0.75);
        const QColor content = prominent_ ? Qt::white : (dark ? QColor(245, 245, 247) : QColor(28, 28, 30));
        const double icon = std::round(QFontMetricsF(font()).ascent());
        // The icon size and the gap of 5 must match sizeHint(), or the text would no longer fit
        // the width asked for there.
        const double textWidth = text().isEmpty() ? 0 : 5 + QFontMetricsF(font()).horizontalAdvance(text());
        // Icon and text are centred as one group: in a width of 80, an icon of 12 and a text part
        // of 28 start at (80 - 12 - 28) / 2 = 20.
        const double left = (width() - icon - textWidth) / 2;
        StudioIcons::paint(p, QRectF(left, (height() - icon) / 2, icon, icon), symbol_, content);
        if (!text().isEmpty()) {
            p.setFont(font());
            p.setPen(content);
            p.drawText(QRectF(left + icon + 5, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }

private:
    bool prominent_;
    QString symbol_;
};

QColor materialColor(bool dark) { return dark ? QColor(38, 38, 42, 242) : QColor(246, 246, 248, 242); }

} // namespace

RecordingHUDView::RecordingHUDView(RecordingHUDController& hud, std::function<void()> onTogglePause,
                                   std::function<void()> onStop, QWidget* parent)
    : QWidget(parent)
    , hud_(hud)
{
    setObjectName(QStringLiteral("RecordingHUDView"));
    setFixedSize(panelWidth, panelHeight);
    // Lets what lies below show through outside the rounded ends of the capsule.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);

    auto* pause = new HUDButton(false, this);
    pause->setObjectName(QStringLiteral("RecordingHUDPauseButton"));
    auto* stop = new HUDButton(true, this);
    stop->setObjectName(QStringLiteral("RecordingHUDStopButton"));
    stop->setSymbol(QStringLiteral("stop.fill"));
    pauseButton_ = pause;
    stopButton_ = stop;
    // The callback is moved into the connection, which lives as long as the button and the view.
    // An empty one makes the click do nothing.
    connect(pause, &QAbstractButton::clicked, this, [onTogglePause = std::move(onTogglePause)] {
        if (onTogglePause)
            onTogglePause();
    });
    connect(stop, &QAbstractButton::clicked, this, [onStop = std::move(onStop)] {
        if (onStop)
            onStop();
    });

    // Dot and text are painted; the layout keeps their room on the left.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    // The stretch takes the free width, so both buttons sit at the right end.
    row->addStretch(1);
    row->addWidget(pause);
    row->addWidget(stop);

    connect(&hud_, &RecordingHUDController::changed, this, &RecordingHUDView::refresh);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &RecordingHUDView::refresh);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::languageChanged, this, &RecordingHUDView::refresh);
    // The signals report only later changes, so the first symbol, fonts and label are set here.
    refresh();
}

QString RecordingHUDView::elapsedText(int elapsedSeconds)
{
    // Negative input counts as 0 and shows 00:00. 3725 seconds give 3725 / 60 = 62 and 3725 % 60 =
    // 5, so 62:05; the 2 is a minimum width, and 100 minutes show as 100:00.
    const int seconds = std::max(elapsedSeconds, 0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString RecordingHUDView::statusText(int elapsedSeconds, bool isPaused)
{
    // The phrase is looked up whole, with its placeholder, rather than joined from a translated
    // word and the time.
    const QString format = localized(isPaused ? QStringLiteral("PAUSED %@") : QStringLiteral("REC %@"));
    return formatText(format, {elapsedText(elapsedSeconds)});
}

QString RecordingHUDView::shownStatus() const { return statusText(hud_.elapsedSeconds(), hud_.isPaused()); }

QRegion RecordingHUDView::capsuleRegion() const
{
    // A radius of half the height makes the ends semicircles: 24 for a height of 48.
    return RoundedSurface::region(QRectF(rect()), height() / 2.0);
}

void RecordingHUDView::refresh()
{
    const double scale = ThemeManager::shared().fontScale();
    const QFont buttonFont = studioCustomFont(studioButtonMetrics(StudioControlSize::small).baseFontSize,
                                              QFont::Medium, StudioFontDesign::standard, false, scale);
    // The constructor stores only HUDButton objects in this pointer, which is what makes the cast
    // valid.
    auto* pause = static_cast<HUDButton*>(pauseButton_);
    pause->setFont(buttonFont);
    pause->setSymbol(hud_.isPaused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    stopButton_->setFont(buttonFont);
    stopButton_->setText(localized(QStringLiteral("Stop")));
    // The font scale and the language both change the label's width, so the layout has to ask for
    // the size hint again.
    stopButton_->updateGeometry();
    // The dot and the status line are painted here rather than being child widgets, so a changed
    // second appears only through a repaint.
    update();
}

void RecordingHUDView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme current = scheme();
    const bool dark = current == ColorScheme::dark;
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    RoundedSurface::fill(p, capsule, capsule.height() / 2, {materialColor(dark)});
    const QColor secondary = dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
    RoundedSurface::strokeInside(p, capsule, capsule.height() / 2, withAlpha(secondary, 0.35), 1);

    const double middle = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(hud_.isPaused() ? StatusColors::orange(current) : StatusColors::red(current));
    // The 10-wide dot starts at the layout's left margin of 14 and is centred vertically, from 19
    // to 29 in a height of 48.
    p.drawEllipse(QRectF(14, middle - 5, 10, 10));

    p.setFont(studioFont(StudioTextStyle::mono, ThemeManager::shared().fontScale(), QFont::DemiBold));
    p.setPen(dark ? QColor(245, 245, 247) : QColor(28, 28, 30));
    // The text starts at 14 + 10 + 12 = 36, which is why 36 is taken off the width: its box ends
    // where the pause button begins. A change to the dot or its gaps must change both numbers.
    p.drawText(QRectF(14 + 10 + 12, 0, pauseButton_->x() - 36, height()), Qt::AlignLeft | Qt::AlignVCenter,
               shownStatus());
}

void RecordingHUDView::mousePressEvent(QMouseEvent* event)
{
    // Keeps the pointer's distance from the window's corner. Pressed at (500, 300) with the window
    // at (480, 290), the offset is (20, 10), and a move to (510, 300) puts the window at (490,
    // 290).
    if (event->button() == Qt::LeftButton)
        dragOffset_ = event->globalPosition() - QPointF(pos());
}

void RecordingHUDView::mouseMoveEvent(QMouseEvent* event)
{
    // Empty when the drag did not begin with a left press on the background, and then the window
    // stays put.
    if (dragOffset_)
        move((event->globalPosition() - *dragOffset_).toPoint());
}

void RecordingHUDView::mouseReleaseEvent(QMouseEvent*) { dragOffset_.reset(); }
