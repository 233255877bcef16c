#pragma once

#include "services/theme/ToolTheme.h"

#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class ThemeManager;
class ToolIconBadge;

// The head of a Studio page: a 34-point badge, the page title (shrinking to
// 85 % before it is cut) over a one-line summary, and a trailing control at
// the far end. At least 58 points tall.
class StudioPageHeader : public QWidget {
    Q_OBJECT
public:
    StudioPageHeader(const QString& symbol, const ToolTheme& theme, ThemeManager& themeManager,
                     QWidget* parent = nullptr);

    static constexpr int minimumHeight = 58;

    void setTexts(const QString& title, const QString& summary);
    // Placed after the flexible space; the header owns it.
    void setTrailing(QWidget* trailing);

    ToolIconBadge* badge() const { return badge_; }
    ElidedLabel* titleLabel() const { return title_; }
    ElidedLabel* summaryLabel() const { return summary_; }

private:
    void applyTheme();

    ThemeManager& themeManager_;
    ToolIconBadge* badge_ = nullptr;
    ElidedLabel* title_ = nullptr;
    ElidedLabel* summary_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};
