#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/disk/CleanupRecords.h"
#include "ui/controls/StudioCard.h"

class DiskUsageBar;
class LocalizationCenter;
class QLabel;
class StudioButton;
class ThemeManager;

// The page's header card on the clean-up and Space Explorer tabs: the measured
// volume's name, how full it is, what is available, the usage bar and the
// button that asks to empty the Trash.
class DiskVolumeCard : public StudioCard {
    Q_OBJECT
public:
    DiskVolumeCard(ToolTheme theme, ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    void setVolume(const VolumeSpace& volume);
    void setBusy(bool busy);
    void applyTexts();

    const VolumeSpace& volume() const { return volume_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* percentPill() const { return percent_; }
    QLabel* availableLabel() const { return available_; }
    StudioButton* emptyTrashButton() const { return emptyTrash_; }
    DiskUsageBar* usageBar() const { return bar_; }
    // The colour of the percentage pill now.
    QColor levelColor() const;

Q_SIGNALS:
    void emptyTrashRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ToolTheme theme_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    VolumeSpace volume_;
    QLabel* name_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* available_ = nullptr;
    StudioButton* emptyTrash_ = nullptr;
    DiskUsageBar* bar_ = nullptr;
};
