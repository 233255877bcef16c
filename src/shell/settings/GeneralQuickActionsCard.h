#pragma once

#include "shell/entry/QuickActionInstaller.h"
#include "ui/controls/StudioCard.h"

#include <QFutureWatcher>

#include <expected>
#include <optional>

class LocalizationCenter;
class QLabel;
class StudioButton;

// Installs the file managers' quick actions off the GUI thread and shows how the
// last install went; a second button opens the folder that holds the actions.
class GeneralQuickActionsCard : public StudioCard {
    Q_OBJECT
public:
    GeneralQuickActionsCard(QuickActionInstaller installer, ThemeManager& theme, LocalizationCenter& l10n,
                            QWidget* parent = nullptr);

    void install();
    void revealServicesFolder();

    bool isInstalling() const { return watcher_.isRunning(); }
    // The line under the buttons; empty before the first install.
    QString statusText() const;
    StudioButton* installButton() const { return install_; }
    StudioButton* revealButton() const { return reveal_; }

    // The line for an install's outcome, in the language in force.
    static QString statusLine(const std::expected<int, QString>& outcome, const LocalizationCenter& l10n);

Q_SIGNALS:
    void installFinished();

private:
    void retranslate();
    void showStatus();

    QuickActionInstaller installer_;
    LocalizationCenter& l10n_;
    StudioButton* install_ = nullptr;
    StudioButton* reveal_ = nullptr;
    QLabel* status_ = nullptr;
    QFutureWatcher<std::expected<int, QString>> watcher_;
    std::optional<std::expected<int, QString>> lastOutcome_;
};
