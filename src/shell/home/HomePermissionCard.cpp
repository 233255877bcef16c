/*
 * Shows a card with a badge, two texts and a button for as long as a core permission is missing
 * and the setup guide is closed. Probe results arrive asynchronously and go through takeMissing,
 * which stores the answer, updates the visibility and then announces the refresh. The guide's
 * state lives in the shared lifecycle preferences: the button writes to them, and their change
 * signal brings the card back through applyVisibility. Texts, fonts and colors are each reapplied
 * when the language, theme or palette changes.
 */
#include "shell/home/HomePermissionCard.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/ToolRegistry.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/permissions/PermissionRequests.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

namespace {
constexpr double cornerRadius = 14;
}

HomePermissionCard::HomePermissionCard(AppLifecyclePreferences& lifecycle, ThemeManager& themeManager,
                                       LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), lifecycle_(lifecycle), themeManager_(themeManager), l10n_(l10n)
{
    setObjectName(QStringLiteral("homePermissionCard"));
    const ToolTheme& theme = ToolTheme::bugReport();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(new ToolIconBadge(QStringLiteral("lock.shield.fill"), theme, 38, false, themeManager_, this), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new QLabel(this);
    subtitle_ = new QLabel(this);
    for (QLabel* label : {title_, subtitle_}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    row->addSpacing(12);
    // The label is left empty here because applyTexts fills it, both at construction and after a
    // language change.
    button_ = new StudioButton(QString(), StudioSecondaryButtonStyle{true, theme.primary, false}, themeManager_, this);
    button_->setObjectName(QStringLiteral("openSetupGuide"));
    button_->setControlSize(StudioControlSize::small);
    row->addWidget(button_, 0, Qt::AlignVCenter);

    connect(button_, &QAbstractButton::clicked, this, &HomePermissionCard::openSetupGuide);
    connect(&lifecycle_, &AppLifecyclePreferences::showOnboardingChanged, this, &HomePermissionCard::applyVisibility);
    // A permission granted elsewhere shows when the user comes back to Brimora.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Passing this as the context ends the connection with the card, so the lambda cannot run
        // on a destroyed one. Other states, such as losing focus, start no probe.
        if (state == Qt::ApplicationActive)
            refreshMissingCorePermissions();
    });
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &HomePermissionCard::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &HomePermissionCard::applyFonts);
    applyTexts();
    applyFonts();
    // No probe has answered yet and missingCorePermissions_ starts out false, so the card begins
    // hidden.
    applyVisibility();
}

void HomePermissionCard::refreshMissingCorePermissions()
{
    // Input control is asked only once screen access is known to be held. A
    // newer refresh makes both steps of an older one stale.
    thenIfNewest(PermissionRequests::probe({Permission::screenRecording}), this, probes_, [this](const PermissionStatuses& screen) {
        // Every status other than granted counts as missing. One missing permission is enough to
        // show the card, so the second probe is skipped.
        if (screen.value(Permission::screenRecording) != PermissionStatus::granted) {
            takeMissing(true);
            return;
        }
        thenIfNewest(PermissionRequests::probe({Permission::accessibility}), this, probes_, [this](const PermissionStatuses& input) {
            takeMissing(input.value(Permission::accessibility) != PermissionStatus::granted);
        });
    });
}

// The signal comes last, so a listener that reacts to refreshed() already sees the new value and
// visibility.
void HomePermissionCard::takeMissing(bool missing)
{
    missingCorePermissions_ = missing;
    applyVisibility();
    Q_EMIT refreshed();
}

void HomePermissionCard::applyVisibility()
{
    // The last answer is kept while the guide is open. If a permission was missing, closing the
    // guide shows the card again at once, without waiting for a new probe.
    setVisible(missingCorePermissions_ && !lifecycle_.showOnboarding());
}

void HomePermissionCard::openSetupGuide()
{
    // The step and the id are set before the flag, because raising the flag notifies listeners,
    // which should then find both in place. The same notification hides this card.
    lifecycle_.setOnboardingInitialStep(1);
    // A new id for every opening lets one presentation be told apart from the one before.
    lifecycle_.setOnboardingPresentationID(QUuid::createUuid());
    lifecycle_.setShowOnboarding(true);
}

QString HomePermissionCard::shownTitle() const { return title_->text(); }
QString HomePermissionCard::shownSubtitle() const { return subtitle_->text(); }

void HomePermissionCard::applyTexts()
{
    // The number comes from the registry, so the sentence stays right when tools are added or
    // removed.
    title_->setText(formatText(l10n_.localized(QStringLiteral("Enable Screen Recording & Accessibility to unlock all %d tools")),
                               {qint64(ToolRegistry::order().size())}));
    subtitle_->setText(l10n_.localized(
        QStringLiteral("Everything runs 100% locally on this computer. Follow the quick setup guide anytime.")));
    button_->setText(l10n_.localized(QStringLiteral("Open Setup & Permissions Guide")));
}

void HomePermissionCard::applyFonts()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    subtitle_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    // Colors are refreshed along with the fonts, so a theme change needs just this one slot.
    applyColors();
}

void HomePermissionCard::applyColors()
{
    // Only the subtitle gets a color of its own; the title keeps the one it inherits from the
    // card.
    QPalette palette = subtitle_->palette();
    palette.setColor(QPalette::WindowText, StudioControlColors::secondaryOf(*this));
    subtitle_->setPalette(palette);
}

void HomePermissionCard::changeEvent(QEvent* event)
{
    // Light or dark reaches the card through its palette, after the theme's signal.
    if (event->type() == QEvent::PaletteChange && subtitle_)
        applyColors();
    // The base class still has to see every change event, including the palette changes handled
    // above.
    QWidget::changeEvent(event);
}

void HomePermissionCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor amber = ToolTheme::bugReport().primary;
    QPainterPath shape;
    // Inset by half the pen width, so the one-pixel outline is not cut off at the widget's edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    p.fillPath(shape, withAlpha(amber, 0.08));
    p.strokePath(shape, QPen(withAlpha(amber, 0.24), 1));
}
