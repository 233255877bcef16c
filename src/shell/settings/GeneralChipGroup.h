#pragma once

#include "ui/controls/StudioFlowLayout.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class LocalizationCenter;
class StudioChipButton;
struct ToolTheme;
class ThemeManager;

// A row of compact chips for one setting with a few values: the chip of the
// current value is selected, a tap writes the chip's value to the owner.
// The owner's value is read again on sync(), which the tab calls whenever the
// owner reports a change.
class GeneralChipGroup : public QWidget {
    Q_OBJECT
public:
    struct Choice {
        QString label; // English; looked up when shown
        int value = 0;
    };

    GeneralChipGroup(QList<Choice> choices, std::function<int()> current, std::function<void(int)> choose,
                     StudioFlowLayout::Alignment alignment, double spacing, ThemeManager& theme,
                     LocalizationCenter& l10n, QWidget* parent = nullptr);

    void sync();
    void retranslate();
    // Chips take the accent unless given colours of their own.
    void setChipTheme(const ToolTheme& theme);
    const QList<StudioChipButton*>& chips() const { return chips_; }

private:
    QList<Choice> choices_;
    std::function<int()> current_;
    std::function<void(int)> choose_;
    LocalizationCenter& l10n_;
    QList<StudioChipButton*> chips_;
};
