/*
 * Runs the quick-action installer in the background and reports the result under the buttons.
 * install hands the work to runWaiting, and watcher_ brings the outcome back to the card's thread,
 * where the widgets may be touched. The outcome itself is kept in lastOutcome_, not just its text,
 * so showStatus can write the line again after a language change.
 */
#include "shell/settings/GeneralQuickActionsCard.h"

#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

GeneralQuickActionsCard::GeneralQuickActionsCard(QuickActionInstaller installer, ThemeManager& theme,
                                                 LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(QString(), QStringLiteral("bolt.fill"), ToolTheme::accent().primary, 12, theme, parent),
      installer_(std::move(installer)), l10n_(l10n)
{
    setObjectName(QStringLiteral("quickActionsCard"));
    contentLayout()->setSpacing(8);

    auto* buttons = new QWidget(this);
    auto* flow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    install_ = new StudioButton(QString(), StudioPrimaryButtonStyle{ToolTheme::accent(), false}, theme, buttons);
    install_->setObjectName(QStringLiteral("installQuickActions"));
    install_->setControlSize(StudioControlSize::small);
    reveal_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                               theme, buttons);
    reveal_->setObjectName(QStringLiteral("showActionsFolder"));
    reveal_->setControlSize(StudioControlSize::small);
    flow->addWidget(install_);
    flow->addWidget(reveal_);
    contentLayout()->addWidget(buttons);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("quickActionStatus"));
    status_->setWordWrap(true);
    status_->setForegroundRole(QPalette::PlaceholderText);
    // Stays hidden until there is an outcome, so no empty line takes up room under the buttons.
    status_->hide();
    contentLayout()->addWidget(status_);
    contentLayout()->addStretch(1);

    connect(install_, &StudioButton::clicked, this, &GeneralQuickActionsCard::install);
    connect(reveal_, &StudioButton::clicked, this, &GeneralQuickActionsCard::revealServicesFolder);
    // The outcome is stored before showStatus reads it, and installFinished comes last, so its
    // listeners find the button enabled and the new status in place.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
        lastOutcome_ = watcher_.result();
        install_->setEnabled(true);
        showStatus();
        Q_EMIT installFinished();
    });
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &GeneralQuickActionsCard::retranslate);
    retranslate();
}

void GeneralQuickActionsCard::install()
{
    // The disabled button stops clicks, but install is public and can be called directly; such a
    // call is dropped while one runs.
    if (watcher_.isRunning())
        return;
    // A second click while the files are written would race the first install.
    install_->setEnabled(false);
    // The task works on its own copy of the installer, so it does not reach back into the card
    // from another thread.
    watcher_.setFuture(runWaiting([installer = installer_] { return installer.install(); }));
}

void GeneralQuickActionsCard::revealServicesFolder() { installer_.revealServicesFolder(); }

QString GeneralQuickActionsCard::statusText() const { return lastOutcome_ ? status_->text() : QString(); }

// The outcome holds either a count or an error text. A count of 4 fills the %d, giving "Installed
// 4 quick actions…"; an error replaces the %@ after "Install failed:".
QString GeneralQuickActionsCard::statusLine(const std::expected<int, QString>& outcome, const LocalizationCenter& l10n)
{
    if (outcome)
        return formatText(l10n.localized(QStringLiteral("Installed %d quick actions for Files, Nemo, Thunar and Dolphin.")),
                          {*outcome});
    return formatText(l10n.localized(QStringLiteral("Install failed: %@")), {outcome.error()});
}

void GeneralQuickActionsCard::showStatus()
{
    // The constructor reaches this through retranslate before any install has run, and the label
    // must stay hidden then.
    if (!lastOutcome_)
        return;
    status_->setText(statusLine(*lastOutcome_, l10n_));
    status_->show();
}

void GeneralQuickActionsCard::retranslate()
{
    setTitle(l10n_.localized(QStringLiteral("File Manager Quick Actions")));
    install_->setText(l10n_.localized(QStringLiteral("Install Quick Actions")));
    reveal_->setText(l10n_.localized(QStringLiteral("Show Actions Folder")));
    // Rebuilds the line from lastOutcome_, so an earlier result also changes language.
    showStatus();
}
