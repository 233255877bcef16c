/*
 * Shows the setup guide card above a two-column grid of permission cards and keeps their statuses
 * current by probing. Showing the tab starts a poll and hiding it ends the poll; a return to the
 * application and a finished permission request each cause a probe outside that poll. Results go
 * through refreshStatuses into takeStatuses, which replaces statuses_ as a whole and hands each
 * card its own status. pollGeneration_ ties the end of a probe to the appearance that started it.
 */
#include "shell/settings/PermissionsSettingsTabView.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "shell/settings/PermissionsSettingsTabCard.h"
#include "shell/settings/SettingsScrollArea.h"
#include "shell/settings/SettingsWindow.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/permissions/PermissionRequests.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QUuid>

PermissionsSettingsTabView::PermissionsSettingsTabView(QWidget* parent)
    : PermissionsSettingsTabView(AppLifecyclePreferences::shared(), ThemeManager::shared(),
                                 LocalizationCenter::shared(), parent)
{
}

PermissionsSettingsTabView::PermissionsSettingsTabView(AppLifecyclePreferences& lifecycle,
                                                       ThemeManager& themeManager, LocalizationCenter& l10n,
                                                       QWidget* parent)
    : QWidget(parent), lifecycle_(lifecycle), themeManager_(themeManager), l10n_(l10n)
{
    setObjectName(QStringLiteral("PermissionsSettingsTab"));

    scroll_ = makeSettingsScrollArea(this, QStringLiteral("permissionsScroll"));

    QWidget* column = makeSettingsColumn();
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addWidget(buildGuideCard(column));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    for (int c = 0; c < 2; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 10);
    }
    // cards_ is filled in the order of this list, and card() finds a card by its index in the same
    // list, so the order must be the same on both sides.
    const QList<Permission> permissions = allPermissions();
    // Cards fill the grid row by row: index 3 gives row 3 / 2 = 1 and column 3 % 2 = 1, the right
    // card of the second row.
    for (qsizetype i = 0; i < permissions.size(); ++i) {
        const Permission permission = permissions[i];
        // statuses_ is still empty at this point, so each card starts as notDetermined until the
        // first probe answers.
        auto* card = new PermissionsSettingsTabCard(permission, status(permission), themeManager_, l10n_, column);
        connect(card, &PermissionsSettingsTabCard::grantClicked, this, [this, permission] { grant(permission); });
        // No probe follows here. When the user comes back from the system settings, the
        // application state handler below picks up the change.
        connect(card, &PermissionsSettingsTabCard::openSettingsClicked, this,
                [this, permission] { PermissionRequests::openSystemSettings(permission, this); });
        grid->addWidget(card, int(i / 2), int(i % 2));
        cards_.append(card);
    }
    stack->addLayout(grid);
    stack->addStretch(1);
    scroll_->setWidget(column);

    // A coarse timer may fire 5 % early; the pause is meant to be 1.5 s.
    pollTimer_.setTimerType(Qt::PreciseTimer);
    // The next pause is started by pollOnce after a probe has ended. A repeating timer would start
    // new probes while a slow one was still running.
    pollTimer_.setSingleShot(true);
    pollTimer_.setInterval(pollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &PermissionsSettingsTabView::pollOnce);

    // A permission changed in another program shows as soon as the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A hidden tab needs no probe, since showing it starts a poll at once. Probes made here do
        // not count towards the poll's limit, because only pollOnce raises pollRefreshes_.
        if (state == Qt::ApplicationActive && isVisible())
            refreshStatuses();
    });
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &PermissionsSettingsTabView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &PermissionsSettingsTabView::applyFonts);
    applyTexts();
    applyFonts();
}

PermissionsSettingsTabView::~PermissionsSettingsTabView() = default;

QWidget* PermissionsSettingsTabView::buildGuideCard(QWidget* parent)
{
    auto* card = new StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 12, themeManager_, parent);
    card->setObjectName(QStringLiteral("setupGuideCard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new ToolIconBadge(QStringLiteral("sparkles"), ToolTheme::accent(), 32, false, themeManager_, card),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    guideTitle_ = new QLabel(card);
    guideSubtitle_ = new QLabel(card);
    guideSubtitle_->setWordWrap(true);
    texts->addWidget(guideTitle_);
    texts->addWidget(guideSubtitle_);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    guideButton_ = new StudioButton(QString(), StudioPrimaryButtonStyle{ToolTheme::accent(), false}, themeManager_, card);
    guideButton_->setObjectName(QStringLiteral("openSetupGuide"));
    guideButton_->setControlSize(StudioControlSize::small);
    connect(guideButton_, &QAbstractButton::clicked, this, &PermissionsSettingsTabView::openSetupGuide);
    row->addWidget(guideButton_, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

PermissionStatus PermissionsSettingsTabView::status(Permission permission) const
{
    return statuses_.value(permission, PermissionStatus::notDetermined);
}

bool PermissionsSettingsTabView::allPermissionsGranted() const
{
    const QList<Permission> permissions = allPermissions();
    return std::all_of(permissions.begin(), permissions.end(), [this](Permission permission) {
        // The contains() check comes first because value() gives a default status for a missing
        // key, and a permission that was never probed must not count through that default.
        return statuses_.contains(permission) && statuses_.value(permission) == PermissionStatus::granted;
    });
}

PermissionsSettingsTabCard* PermissionsSettingsTabView::card(Permission permission) const
{
    const qsizetype index = allPermissions().indexOf(permission);
    // indexOf gives -1 for a permission outside the list, which ends in null; callers have to
    // expect that.
    return index >= 0 && index < cards_.size() ? cards_[index] : nullptr;
}

QFuture<void> PermissionsSettingsTabView::refreshStatuses()
{
    // Overlapping probes can answer out of order; only the newest one's map counts.
    return thenIfNewest(PermissionRequests::probe(allPermissions()), this, probes_,
                        [this](const PermissionStatuses& statuses) { takeStatuses(statuses); });
}

void PermissionsSettingsTabView::takeStatuses(const PermissionStatuses& statuses)
{
    // An unchanged map redraws nothing, so the poll costs no painting.
    if (statuses != statuses_) {
        // The new map is stored before the loop because status() reads from statuses_. The signal
        // goes out after the loop, so its receivers find the cards already updated.
        statuses_ = statuses;
        for (PermissionsSettingsTabCard* card : std::as_const(cards_))
            card->setStatus(status(card->permission()));
        Q_EMIT statusesChanged();
    }
    Q_EMIT refreshed();
}

void PermissionsSettingsTabView::grant(Permission permission)
{
    // The request's own answer is ignored; the status shown comes from the probe that follows, as
    // it does everywhere else in the tab.
    thenWhileAlive(PermissionRequests::request(permission, this), this, [this](bool) { refreshStatuses(); });
}

void PermissionsSettingsTabView::openSetupGuide()
{
    // The window that holds this tab, not whichever window looks like settings.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* window = qobject_cast<SettingsWindow*>(ancestor)) {
            // The nearest settings window is enough, so the search ends here. Without one among
            // the ancestors nothing is closed and the guide still opens.
            window->close();
            break;
        }
    }
    // The step and a fresh ID are in place before the guide is switched on, so code reacting to
    // setShowOnboarding does not find the values of an earlier presentation.
    lifecycle_.setOnboardingInitialStep(1);
    lifecycle_.setOnboardingPresentationID(QUuid::createUuid());
    lifecycle_.setShowOnboarding(true);
    (navigation_ ? *navigation_ : AppNavigation::shared()).showMainWindow();
}

void PermissionsSettingsTabView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startPolling();
}

void PermissionsSettingsTabView::hideEvent(QHideEvent* event)
{
    stopPolling();
    QWidget::hideEvent(event);
}

void PermissionsSettingsTabView::startPolling()
{
    // Resets the count and drops any earlier poll, so a second start cannot leave two polls
    // running side by side.
    stopPolling();
    polling_ = true;
    pollOnce();
}

void PermissionsSettingsTabView::stopPolling()
{
    // Stopping the timer is not enough, because a probe still running could start it again when it
    // ends. The new number makes that probe's continuation return early.
    ++pollGeneration_;
    pollTimer_.stop();
    pollRefreshes_ = 0;
    polling_ = false;
}

void PermissionsSettingsTabView::pollOnce()
{
    // Kept by value for the continuation. The first show makes the number 1, hiding makes it 2 and
    // the next show 3, so a probe begun under 1 finds 3 when it ends and leaves the new poll
    // alone.
    const quint64 generation = pollGeneration_;
    // Counted before the probe starts, so the twelfth probe ends with 12 >= 12 and stops the poll.
    // A full poll has 12 probes and 11 pauses, at least 11 × 1.5 = 16.5 s.
    ++pollRefreshes_;
    thenWhileAlive(refreshStatuses(), this, [this, generation] {
        if (generation != pollGeneration_)
            return;
        // The pause runs from the end of one probe to the start of the next.
        if (allPermissionsGranted() || pollRefreshes_ >= refreshesPerAppearance)
            polling_ = false;
        else
            pollTimer_.start();
    });
}

void PermissionsSettingsTabView::applyTexts()
{
    guideTitle_->setText(l10n_.localized(QStringLiteral("Setup & Permissions Guide")));
    guideSubtitle_->setText(l10n_.localized(QStringLiteral("Privacy stays 100% local on this computer.")));
    guideButton_->setText(l10n_.localized(QStringLiteral("Open Setup & Permissions Guide")));
}

void PermissionsSettingsTabView::applyFonts()
{
    const double scale = themeManager_.fontScale();
    guideTitle_->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    guideSubtitle_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    applyColors();
}

void PermissionsSettingsTabView::applyColors()
{
    // Works on a copy of the label's palette so that its other colours stay. Setting it on the
    // label sends no palette event to the tab, so changeEvent does not call back into here.
    QPalette palette = guideSubtitle_->palette();
    palette.setColor(QPalette::WindowText, StudioControlColors::secondaryOf(*this));
    guideSubtitle_->setPalette(palette);
}

// guideSubtitle_ is null until the guide card is built, so an earlier palette event only goes on
// to the base class.
void PermissionsSettingsTabView::changeEvent(QEvent* event)
{
    // Light or dark reaches the tab through its palette, after the theme's signal.
    if (event->type() == QEvent::PaletteChange && guideSubtitle_)
        applyColors();
    QWidget::changeEvent(event);
}
