/*
 * Draws the recording button and runs its listening state. Starting changes the look, tells the
 * owner, has the coordinator suspend the global hot keys and stop another recorder, then filters
 * the whole application's events. Key presses go to handleKeyDown(), which ignores the key,
 * cancels, clears or reports a combination. Every way out passes through stopRecording(), be it a
 * key, a second click, hiding, destruction or the coordinator. A new combination is only reported
 * through onChange_; the button shows it once setShortcut() is called.
 */
#include "services/hotkeys/ShortcutRecorder.h"

#include "services/hotkeys/KeyEventCode.h"
#include "services/hotkeys/ShortcutRecorderCoordinator.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadius = 7;
constexpr double kPaddingX = 10;
constexpr double kPaddingY = 5;
// The only one of these measures that follows the font scale; the padding and radii stay fixed.
constexpr double kMinimumWidth = 86;
constexpr double kGlowRadius = 6;
// These two are stored key codes, as in KeyCombo's name table, not Qt key values.
constexpr int kBackspace = 51;
constexpr int kEscape = 53;

// Multiplies the colour's own alpha rather than replacing it: 0.5 with a factor of 0.18 gives
// 0.09.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(std::optional<KeyCombo> shortcut, RecordingChange onRecordingChange,
                                   Change onChange, QWidget* parent)
    : ShortcutRecorder(shortcut, std::move(onRecordingChange), std::move(onChange),
                       ShortcutRecorderCoordinator::shared(), parent)
{
}

ShortcutRecorder::ShortcutRecorder(std::optional<KeyCombo> shortcut, RecordingChange onRecordingChange,
                                   Change onChange, ShortcutRecorderCoordinator& coordinator, QWidget* parent)
    : QAbstractButton(parent),
      shortcut_(shortcut),
      onRecordingChange_(std::move(onRecordingChange)),
      onChange_(std::move(onChange)),
      coordinator_(coordinator)
{
    setFocusPolicy(Qt::StrongFocus);
    // Fixed makes layouts take sizeHint() as the size, and that depends on the label, so each
    // change of text also needs updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ShortcutRecorder::toggleRecording);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &ShortcutRecorder::themeDidChange);
    bindLocalizedTexts(this, [this] {
        setText(labelText());
        updateGeometry();
        update();
    });
}

ShortcutRecorder::~ShortcutRecorder()
{
    // The coordinator holds a callback that captures this, and end() must drop it before the
    // object goes. An owner still hears false if recording was on.
    stopRecording();
}

// Does not call onChange_, so an owner can call it from there without a loop.
void ShortcutRecorder::setShortcut(std::optional<KeyCombo> shortcut)
{
    shortcut_ = shortcut;
    setText(labelText());
    updateGeometry();
    update();
}

QString ShortcutRecorder::labelText() const
{
    if (isRecording_)
        return localized(QStringLiteral("Press keys…"));
    if (shortcut_)
        return shortcut_->displayString().join(QLatin1Char('+'));
    return localized(QStringLiteral("Record…"));
}

void ShortcutRecorder::toggleRecording()
{
    if (isRecording_)
        stopRecording();
    else
        startRecording();
}

void ShortcutRecorder::startRecording()
{
    if (isRecording_)
        return;
    // Set before anything is called, because the label and the glow read it and a nested start
    // must return at once.
    isRecording_ = true;
    themeDidChange();
    if (onRecordingChange_)
        onRecordingChange_(true);
    // Stops another active recorder first, so its event filter is gone before this one is
    // installed.
    coordinator_.begin(recorderID_, [this] { stopRecording(); }, window()->windowHandle());
    // The application's key presses, before any widget or shortcut sees them.
    qApp->installEventFilter(this);
    monitoring_ = true;
    setFocus(Qt::OtherFocusReason);
}

void ShortcutRecorder::stopRecording()
{
    // The filter goes first, so this button swallows no more keys whatever the callbacks below do.
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
    // Makes repeated calls harmless: the owner hears false once for each recording.
    if (!isRecording_)
        return;
    isRecording_ = false;
    coordinator_.end(recorderID_);
    themeDidChange();
    if (onRecordingChange_)
        onRecordingChange_(false);
}

// Returning true withholds the event from its target, so even a refused key press reaches no other
// widget. Mouse events pass, which lets a second click end the recording.
bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (!monitoring_)
        return QAbstractButton::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted here, so no application shortcut takes the key.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyDown(*static_cast<QKeyEvent*>(event));
        return true;
    default:
        return QAbstractButton::eventFilter(watched, event);
    }
}

// Tests in order for clear, cancel, refuse and record. Backspace clears alone or with Shift, while
// Ctrl+Backspace is recorded; Escape cancels with whatever modifiers are held. A refused key
// leaves the recorder listening.
void ShortcutRecorder::handleKeyDown(const QKeyEvent& event)
{
    const std::optional<int> keyCode = macKeyCode(event);
    if (!keyCode)
        return; // a modifier on its own, or a key without a code: keep listening
    const KeyCombo combo = KeyCombo::carbonModifiers(*keyCode, event.modifiers());
    // Shift is left out, so Shift+A is refused like a plain A, while Alt+Shift+A is recorded.
    constexpr int chordModifiers = KeyCombo::cmdKey | KeyCombo::optionKey | KeyCombo::controlKey;

    if (combo.keyCode == kBackspace && !(combo.modifiers & chordModifiers)) {
        stopRecording();
        if (onChange_)
            onChange_(std::nullopt);
        return;
    }
    if (combo.keyCode == kEscape) {
        stopRecording();
        return;
    }
    if (!(combo.modifiers & chordModifiers))
        return;
    // Compares the whole mask, not one bit: Ctrl+C (code 8, mask 256) is refused, but Ctrl+Shift+C
    // (mask 768) is recorded.
    if (combo.modifiers == KeyCombo::cmdKey
        && std::ranges::find(reservedCommandKeyCodes, combo.keyCode) != reservedCommandKeyCodes.end())
        return;
    // Stopped before reporting, so the suspension is over when the owner hears of the new
    // combination and may register it.
    stopRecording();
    if (onChange_)
        onChange_(combo);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    // A hidden button must not go on swallowing the application's key presses.
    stopRecording();
    QAbstractButton::hideEvent(event);
}

QFont ShortcutRecorder::labelFont() const
{
    return studioFont(StudioTextStyle::mono, ThemeManager::shared().fontScale(), QFont::DemiBold);
}

QSize ShortcutRecorder::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const double minimumWidth = studioFontSize(kMinimumWidth, ThemeManager::shared().fontScale());
    // Text 100.2 wide needs 100.2 + 20 = 120.2 and is rounded up to 121, so the label is not cut;
    // short labels get the scaled minimum.
    const double width = std::max(metrics.horizontalAdvance(labelText()) + 2 * kPaddingX, minimumWidth);
    const double height = metrics.height() + 2 * kPaddingY;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize ShortcutRecorder::minimumSizeHint() const
{
    return sizeHint();
}

// Also runs when recording starts or stops. The glow exists only while recording; a theme change
// meanwhile reuses it and sets its colour again.
void ShortcutRecorder::themeDidChange()
{
    setText(labelText());
    ThemeManager& theme = ThemeManager::shared();
    if (isRecording_) {
        if (!glow_) {
            glow_ = new QGraphicsDropShadowEffect;
            glow_->setOffset(0, 0);
            glow_->setBlurRadius(kGlowRadius);
            setGraphicsEffect(glow_); // owned by the widget from here
        }
        glow_->setColor(withAlpha(theme.accentColorFor(theme.preferredColorScheme()), 0.28));
    } else if (glow_) {
        // Removing the effect deletes it, so glow_ must be cleared with it.
        setGraphicsEffect(nullptr);
        glow_ = nullptr;
    }
    updateGeometry();
    update();
}

void ShortcutRecorder::paintEvent(QPaintEvent*)
{
    ThemeManager& theme = ThemeManager::shared();
    const ColorScheme scheme = theme.preferredColorScheme();
    const QColor primary = palette().color(QPalette::WindowText);
    QColor text;
    QColor fill;
    QColor border;
    if (isRecording_) {
        const QColor accent = theme.accentColorFor(scheme);
        text = theme.legibleAccentColorFor(scheme);
        fill = withAlpha(accent, 0.18);
        border = accent;
    } else {
        // Without a shortcut the prompt is drawn fainter than a recorded combination.
        text = shortcut_ ? primary : withAlpha(primary, 0.6);
        fill = withAlpha(primary, 0.07);
        border = withAlpha(primary, 0.15);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-point border sits inside the bounds.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, kRadius, kRadius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);

    painter.setFont(labelFont());
    painter.setPen(text);
    const QRectF content = QRectF(rect()).adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    // Shortens the label with an ellipsis if the button is given less width than sizeHint() asks
    // for.
    const QString label = QFontMetricsF(painter.font()).elidedText(labelText(), Qt::ElideRight, content.width());
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, label);
}
