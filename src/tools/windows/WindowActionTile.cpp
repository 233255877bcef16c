/*
 * Builds one card row for a window action and keeps its texts and conflict mark current. The
 * constructor creates the child widgets and passes the recorder's and the button's signals on to
 * the two callbacks. Language and theme changes both lead to applyTexts(), while the conflict
 * state goes through setConflicted() and is read again by paintEvent().
 */
#include "tools/windows/WindowActionTile.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/windows/WindowSnapPreviewIcon.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// The base class is initialised before the members, so it reads theme.primary before theme is
// moved from. The body has to use theme_ instead.
WindowActionTile::WindowActionTile(WindowAction action, ToolTheme theme, std::optional<KeyCombo> combo,
                                   bool isConflicted, ShortcutChange onShortcutChange, std::function<void()> onApply,
                                   QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 8, parent), action_(action), theme_(std::move(theme))
{
    setObjectName(QStringLiteral("WindowActionTile.") + WindowActions::rawValue(action));
    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    icon_ = new WindowSnapPreviewIcon(action, theme_.primary, this);
    row->addWidget(icon_);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    title_ = new ElidedLabel(this);
    title_->setMinimumScaleFactor(minimumTitleScale);
    titleRow->addWidget(title_, 1);
    warning_ = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 11, this);
    warning_->setColor(conflictColor());
    titleRow->addWidget(warning_);
    row->addLayout(titleRow, 1);
    row->addSpacing(6);

    recorder_ = new ShortcutRecorder(
        combo, [](bool) {}, [change = std::move(onShortcutChange)](std::optional<KeyCombo> c) { change(c); }, this);
    row->addWidget(recorder_);
    play_ = new StudioIconButton(QStringLiteral("play.fill"), 28, false, theme_.primary, std::nullopt, this);
    play_->setObjectName(QStringLiteral("WindowActionTile.apply"));
    connect(play_, &QAbstractButton::clicked, this, [apply = std::move(onApply)] { apply(); });
    row->addWidget(play_);
    contentLayout()->addLayout(row);

    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            &WindowActionTile::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &WindowActionTile::applyTexts);
    applyTexts();
    // Shows or hides warning_, so it can run only once that widget exists.
    setConflicted(isConflicted);
}

QColor WindowActionTile::conflictColor() { return QColor(255, 149, 0); }

void WindowActionTile::setCombo(const std::optional<KeyCombo>& combo)
{
    // A combo that arrives during a recording is dropped, not kept for later; the caller has to
    // pass it again once the recording ends.
    if (!recorder_->isRecording() && recorder_->shortcut() != combo)
        recorder_->setShortcut(combo);
}

void WindowActionTile::setConflicted(bool conflicted)
{
    isConflicted_ = conflicted;
    // Both branches set a colour, so clearing a conflict brings the theme's accent back.
    setAccent(conflicted ? conflictColor() : theme_.primary);
    warning_->setVisible(conflicted);
    update();
}

void WindowActionTile::applyTexts()
{
    const double scale = ThemeManager::shared().fontScale();
    title_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    // The English title is the lookup key, so the text is looked up afresh here instead of being
    // translated from what the label shows.
    title_->setText(localized(WindowActions::title(action_)));
    title_->setAccessibleName(title_->text());
    warning_->setSide(studioFontSize(::baseSize(StudioTextStyle::caption), scale));
    warning_->setToolTip(localized(QStringLiteral("Shortcut unavailable or conflicts with another app.")));
    play_->setHelpText(localized(QStringLiteral("Apply to previous app")));
}

void WindowActionTile::paintEvent(QPaintEvent* event)
{
    StudioCard::paintEvent(event);
    if (!isConflicted_)
        return;
    // The card itself draws no accent; a conflict shows as an orange outline.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(conflictColor(), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half of the 1.5 pen falls outside the path. Moving the path in by 0.75 keeps the whole
    // stroke within the body, and the radius shrinks by the same amount so that the curves stay
    // parallel.
    const QRectF body = QRectF(bodyRect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.drawRoundedRect(body, cornerRadius - 0.75, cornerRadius - 0.75);
}
