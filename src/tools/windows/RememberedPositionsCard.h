#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"

#include <QList>

class LineLimitedLabel;
class PlainSymbolButton;
class QLabel;
class QVBoxLayout;
class RememberedAppRuleRow;
class StudioButton;
class StudioSwitch;
class WindowManager;

// The page's "Remembered App Positions" card: automatic restore and the
// remember prompt switched on and off, every rule as a row, and the
// applications whose prompt is muted as chips.
class RememberedPositionsCard : public StudioCard {
    Q_OBJECT
public:
    RememberedPositionsCard(WindowManager& manager, ToolTheme theme, QWidget* parent = nullptr);

    StudioButton* applyAllButton() const { return applyAll_; }
    StudioSwitch* autoRestoreSwitch() const { return autoRestore_; }
    StudioSwitch* promptSwitch() const { return prompt_; }
    QList<RememberedAppRuleRow*> rows() const { return rows_; }
    LineLimitedLabel* emptyText() const { return empty_; }
    LineLimitedLabel* tip() const { return tip_; }
    QWidget* mutedSection() const { return mutedSection_; }
    // The muted applications' cross buttons, in list order.
    QList<PlainSymbolButton*> unmuteButtons() const { return unmuteButtons_; }

private:
    void applySwitches();
    void rebuildRules();
    void rebuildMuted();
    void applyTexts();

    WindowManager& manager_;
    ToolTheme theme_;
    StudioButton* applyAll_ = nullptr;
    StudioSwitch* autoRestore_ = nullptr;
    StudioSwitch* prompt_ = nullptr;
    QLabel* title_ = nullptr;
    LineLimitedLabel* description_ = nullptr;
    QLabel* promptLabel_ = nullptr;
    QWidget* rulesBox_ = nullptr;
    QVBoxLayout* rulesLayout_ = nullptr;
    QList<RememberedAppRuleRow*> rows_;
    QWidget* tipRow_ = nullptr;
    LineLimitedLabel* tip_ = nullptr;
    LineLimitedLabel* empty_ = nullptr;
    QWidget* mutedSection_ = nullptr;
    QLabel* mutedHeading_ = nullptr;
    QWidget* mutedChips_ = nullptr;
    QList<PlainSymbolButton*> unmuteButtons_;
};
