/*
 * Builds one permission's card and keeps it in step with status, language and theme. The
 * constructor creates the labels and buttons without text and connects them once; applyFonts and
 * applyStatus then fill them in. A new status runs through setStatus, applyStatus and applyTexts,
 * while a language change enters at applyTexts, a theme change at applyFonts and a palette change
 * at applyColors. Clicks on the first two buttons leave as signals for the owner to handle; the
 * relaunch button acts on its own.
 */
#include "shell/settings/PermissionsSettingsTabCard.h"

#include "navigation/AppLifecyclePreferences.h"
#include "framework/PermissionPresentation.h"
#include "framework/PermissionTheme.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "shell/onboarding/OnboardingLabels.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/StatusColors.h"

#include <QBoxLayout>
#include <QEvent>

PermissionsSettingsTabCard::PermissionsSettingsTabCard(Permission permission, PermissionStatus status,
                                                       ThemeManager& themeManager, LocalizationCenter& l10n,
                                                       QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, permissionTheme(permission).primary, 12, themeManager, parent)
    , permission_(permission)
    , status_(status)
    , themeManager_(themeManager)
    , l10n_(l10n)
{
    setObjectName(toString(permission));
    const ToolTheme theme = permissionTheme(permission);

    // The content keeps its smallest height with everything at the top, so
    // cards of one grid row line up whatever their texts.
    auto* column = new QWidget(this);
    column->setMinimumHeight(smallestContentHeight);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    contentLayout()->addWidget(column);

    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    badge_ = new ToolIconBadge(permissionSymbolName(permission), theme, 32, false, themeManager_, column);
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new LineLimitedLabel(1, column);
    titles->addWidget(title_);
    // Reads status_ when called instead of keeping a colour, so a repaint is enough to show a new
    // status. It captures the card, which is sound because the capsule is a descendant of the
    // card.
    const auto statusColorOf = [this](const QWidget& widget) {
        return OnboardingLabels::statusColor(status_, StudioControlColors::colorSchemeOf(widget));
    };
    capsule_ = new CapsuleLabel(QString(), QString(),
                                {statusColorOf, {},
                                 [statusColorOf](const QWidget& widget) { return withAlpha(statusColorOf(widget), 0.14); },
                                 {}, QMarginsF(7, 2, 7, 2)},
                                column);
    titles->addWidget(capsule_, 0, Qt::AlignLeft);
    header->addLayout(titles, 1);
    stack->addLayout(header);

    reason_ = new LineLimitedLabel(2, column);
    stack->addWidget(reason_);

    auto* buttons = new QWidget(column);
    auto* flow = new StudioFlowLayout(8, 6, StudioFlowLayout::Alignment::leading, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor standard = ToolTheme::accent().primary;
    grant_ = new StudioButton(QString(), StudioSecondaryButtonStyle{true, StatusColors::orange(ColorScheme::light), false},
                              themeManager_, buttons);
    openSettings_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, standard, false}, themeManager_, buttons);
    relaunch_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, standard, false}, themeManager_, buttons);
    grant_->setObjectName(QStringLiteral("grant"));
    openSettings_->setObjectName(QStringLiteral("openSettings"));
    relaunch_->setObjectName(QStringLiteral("relaunch"));
    // This order is the order on screen. shownButtons lists the same three buttons in the same
    // order, so the two lists have to change together.
    for (StudioButton* button : {grant_, openSettings_, relaunch_}) {
        button->setControlSize(StudioControlSize::small);
        flow->addWidget(button);
    }
    stack->addWidget(buttons);
    // Takes up the spare height when the card is taller than its content, which keeps the header
    // and buttons at the top.
    stack->addStretch(1);

    connect(grant_, &QAbstractButton::clicked, this, &PermissionsSettingsTabCard::grantClicked);
    connect(openSettings_, &QAbstractButton::clicked, this, &PermissionsSettingsTabCard::openSettingsClicked);
    connect(relaunch_, &QAbstractButton::clicked, this, [] { relaunchApplication(); });
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PermissionsSettingsTabCard::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &PermissionsSettingsTabCard::applyFonts);

    // Both calls dereference the labels and buttons, so they come after everything is built.
    // applyStatus calls applyTexts itself, so the texts need no call of their own here.
    applyFonts();
    applyStatus();
}

void PermissionsSettingsTabCard::setStatus(PermissionStatus status)
{
    // The tab calls this on each card when any status has changed, so a card whose own status
    // stayed the same stops here without touching its widgets.
    if (status == status_)
        return;
    status_ = status;
    applyStatus();
}

void PermissionsSettingsTabCard::applyStatus()
{
    // A screen recording card that is not granted offers all three buttons, and any other card
    // that is not granted offers two. Once granted, only openSettings_ is left.
    const bool granted = status_ == PermissionStatus::granted;
    grant_->setVisible(!granted);
    relaunch_->setVisible(permission_ == Permission::screenRecording && !granted);
    applyTexts();
    // The capsule cannot see that status_ changed, and its colour comes from there, so the repaint
    // is requested here even if the text stayed the same.
    capsule_->update();
}

void PermissionsSettingsTabCard::applyTexts()
{
    title_->setText(l10n_.localized(permissionTitle(permission_)));
    capsule_->setText(l10n_.localized(OnboardingLabels::statusText(status_)));
    // A translated status can be wider or narrower than the last one, so the layout has to ask the
    // capsule for its size again.
    capsule_->updateGeometry();
    reason_->setText(l10n_.localized(permissionReason(permission_)));
    // The member and its signal say grant while the label says "Check Again"; in the tab the click
    // requests the permission and then probes.
    grant_->setText(l10n_.localized(QStringLiteral("Check Again")));
    openSettings_->setText(l10n_.localized(QStringLiteral("How to Enable")));
    relaunch_->setText(l10n_.localized(QStringLiteral("Relaunch Brimora")));
}

void PermissionsSettingsTabCard::applyFonts()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::cardTitle, scale, QFont::DemiBold));
    capsule_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
    reason_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    // A theme change can alter colours as well as the font scale, so the reason's colour is set
    // again here.
    applyColors();
}

void PermissionsSettingsTabCard::applyColors()
{
    reason_->setTextColor(StudioControlColors::secondaryOf(*this));
}

// reason_ is null until the constructor creates it, so a palette event that comes earlier only
// goes on to the base class.
void PermissionsSettingsTabCard::changeEvent(QEvent* event)
{
    // Light or dark reaches the card through its palette, after the theme's signal.
    if (event->type() == QEvent::PaletteChange && reason_)
        applyColors();
    StudioCard::changeEvent(event);
}

QString PermissionsSettingsTabCard::shownTitle() const { return title_->text(); }
QString PermissionsSettingsTabCard::shownStatus() const { return capsule_->text(); }
QString PermissionsSettingsTabCard::shownReason() const { return reason_->text(); }

QStringList PermissionsSettingsTabCard::shownButtons() const
{
    QStringList labels;
    for (const StudioButton* button : OnboardingLabels::shown({grant_, openSettings_, relaunch_}))
        labels << button->text();
    return labels;
}
