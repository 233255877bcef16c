#pragma once

#include "monitors/RunningAppsManager.h"
#include "services/system/RunningAppsPolicy.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

#include <optional>

class HistorySearchField;
class LocalizationCenter;
class QComboBox;
class QLabel;
class StudioButton;
class StudioSwitch;
class ThemeManager;

// The running-apps tab's first card: Quit All and Quit Others (Force Quit
// while Alt is held), the strip that confirms a batch force quit, the switch
// for background applications, the filter field, the sort order and the Alt hint.
class BatchQuitCard : public StudioCard {
    Q_OBJECT
public:
    // Which apps a batch quit covers, as the service names them.
    using Mode = RunningAppsManager::BulkQuitMode;

    struct State {
        int unprotectedCount = 0;
        int quitOthersCount = 0;
        bool isOptionPressed = false;
        std::optional<Mode> pendingMode;
        bool showBackgroundApps = false;
        RunningAppsPolicy::SortOrder sortOrder = RunningAppsPolicy::SortOrder::memory;
    };

    BatchQuitCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setState(const State& state);
    void applyTexts();

    StudioButton* quitAllButton() const { return quitAll_; }
    StudioButton* quitOthersButton() const { return quitOthers_; }
    StudioSwitch* backgroundAppsSwitch() const { return background_; }
    QWidget* confirmationStrip() const { return strip_; }
    QLabel* confirmationText() const { return stripText_; }
    StudioButton* confirmButton() const { return confirm_; }
    StudioButton* cancelButton() const { return cancel_; }
    HistorySearchField* filterField() const { return filter_; }
    QComboBox* sortMenu() const { return sort_; }
    QLabel* hintLabel() const { return hint_; }

Q_SIGNALS:
    void batchQuitRequested(Mode mode);
    void forceQuitConfirmed(Mode mode);
    void forceQuitCancelled();
    void showBackgroundAppsToggled(bool show);
    void sortOrderChosen(RunningAppsPolicy::SortOrder order);
    void queryChanged(const QString& query);

private:
    void refresh();

    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    State state_;
    StudioButton* quitAll_ = nullptr;
    StudioButton* quitOthers_ = nullptr;
    StudioSwitch* background_ = nullptr;
    QLabel* backgroundLabel_ = nullptr;
    QWidget* strip_ = nullptr;
    QLabel* stripText_ = nullptr;
    StudioButton* confirm_ = nullptr;
    StudioButton* cancel_ = nullptr;
    HistorySearchField* filter_ = nullptr;
    QComboBox* sort_ = nullptr;
    QLabel* hint_ = nullptr;
};
