#pragma once

#include "services/system/SystemMemorySnapshot.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

#include <optional>

class DiskUsageBar;
class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;

// The page's header card on the running-apps tab: how much of the machine's
// memory is in use, what it is made of, the usage bar and the button that
// reloads the running applications.
class DiskMemoryCard : public StudioCard {
    Q_OBJECT
public:
    DiskMemoryCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    // used ÷ total clamped to 0…1; 0 without a snapshot or a total.
    static double usedFraction(const std::optional<SystemMemorySnapshot>& snapshot);

    void setState(const std::optional<SystemMemorySnapshot>& snapshot, bool isRefreshing);
    void applyTexts();

    const std::optional<SystemMemorySnapshot>& snapshot() const { return snapshot_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* percentBadge() const { return percent_; }
    QLabel* usedLabel() const { return used_; }
    QLabel* breakdownLabel() const { return breakdown_; }
    StudioButton* refreshButton() const { return refresh_; }
    DiskUsageBar* usageBar() const { return bar_; }
    QColor levelColor() const;

Q_SIGNALS:
    void refreshRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ToolTheme theme_;
    LocalizationCenter& l10n_;
    std::optional<SystemMemorySnapshot> snapshot_;
    QLabel* title_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* used_ = nullptr;
    QLabel* breakdown_ = nullptr;
    StudioButton* refresh_ = nullptr;
    DiskUsageBar* bar_ = nullptr;
};
