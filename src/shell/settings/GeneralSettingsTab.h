#pragma once

#include "shell/settings/GeneralSettingsServices.h"

#include <QList>
#include <QWidget>

class GeneralChipGroup;
class GeneralNetworkSpeedSection;
class GeneralBatterySection;
class GeneralOutputFolderCard;
class GeneralQuickActionsCard;
class QLabel;
class QScrollArea;
class StudioButton;
class StudioCard;
class StudioToggleRow;

// Startup, drop shelf, appearance, language, output folder and quick actions.
// Every control shows its owner's value and writes straight into the owner;
// a change made elsewhere shows here at once.
class GeneralSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsTab(QWidget* parent = nullptr);
    explicit GeneralSettingsTab(GeneralSettingsServices services, QWidget* parent = nullptr);

    // Reads what the window shows from the services each time it appears.
    void syncOnAppear();

    // The cards top to bottom; the two cards of the last row left to right.
    QList<StudioCard*> cards() const;
    QScrollArea* scrollArea() const { return scroll_; }

    StudioToggleRow* launchAtLoginRow() const { return launchRow_; }
    StudioButton* openLoginItemsButton() const { return openLoginItems_; }
    StudioButton* previewDropShelfButton() const { return previewDropShelf_; }
    QLabel* launchAtLoginNote() const { return launchNote_; }
    StudioToggleRow* trayOnlyRow() const { return trayOnlyRow_; }
    StudioToggleRow* startMinimizedRow() const { return startMinimizedRow_; }
    StudioToggleRow* dropShelfRow() const { return dropShelfRow_; }
    GeneralChipGroup* positionChips() const { return positionChips_; }
    GeneralChipGroup* appearanceChips() const { return appearanceChips_; }
    GeneralChipGroup* textSizeChips() const { return textSizeChips_; }
    GeneralChipGroup* languageChips() const { return languageChips_; }
    GeneralOutputFolderCard* outputFolderCard() const { return outputFolder_; }
    GeneralQuickActionsCard* quickActionsCard() const { return quickActions_; }
    GeneralNetworkSpeedSection* networkSpeedSection() const { return networkSpeed_; }
    // None on a machine without a battery.
    GeneralBatterySection* batterySection() const { return battery_; }

private:
    StudioCard* addCard(const QString& title, const QString& symbol, int spacing);
    QLabel* rowTitleLabel();
    void buildStartup(StudioCard* card);
    void buildDropShelf(StudioCard* card);
    void buildAppearance(StudioCard* card);
    void buildLanguage(StudioCard* card);
    void renderStartup();
    void renderDropShelf();
    void retranslate();
    void applyFonts();

    GeneralSettingsServices services_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QList<StudioCard*> cards_;
    QList<QString> cardTitles_;
    QList<QLabel*> rowTitles_;
    StudioToggleRow* launchRow_ = nullptr;
    StudioButton* openLoginItems_ = nullptr;
    QLabel* launchNote_ = nullptr;
    StudioToggleRow* trayOnlyRow_ = nullptr;
    StudioToggleRow* startMinimizedRow_ = nullptr;
    StudioToggleRow* dropShelfRow_ = nullptr;
    QLabel* positionTitle_ = nullptr;
    StudioButton* previewDropShelf_ = nullptr;
    GeneralChipGroup* positionChips_ = nullptr;
    QLabel* appearanceTitle_ = nullptr;
    GeneralChipGroup* appearanceChips_ = nullptr;
    QLabel* textSizeTitle_ = nullptr;
    GeneralChipGroup* textSizeChips_ = nullptr;
    GeneralChipGroup* languageChips_ = nullptr;
    GeneralOutputFolderCard* outputFolder_ = nullptr;
    GeneralQuickActionsCard* quickActions_ = nullptr;
    GeneralNetworkSpeedSection* networkSpeed_ = nullptr;
    GeneralBatterySection* battery_ = nullptr;
};
