#pragma once

#include "services/theme/ToolTheme.h"

#include <QAbstractButton>

class ThemeManager;

// One step of the setup guide's header: a numbered badge and the step's title.
// The current step is tinted with the theme; a step already passed shows a
// green check mark in place of its number. Pressing it goes to that step.
class OnboardingStepPill : public QAbstractButton {
    Q_OBJECT
public:
    OnboardingStepPill(QString index, QString title, bool isActive, bool isDone, ToolTheme theme,
                       ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double height = 34;
    static constexpr double cornerRadius = 9;
    static constexpr double horizontalPadding = 10;
    static constexpr double spacing = 6;
    static constexpr QSizeF badgeSize{24, 18};

    const QString& index() const { return index_; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool isActive() const { return isActive_; }
    bool isDone() const { return isDone_; }
    void setState(bool isActive, bool isDone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont indexFont() const;
    QFont titleFont() const;

    QString index_;
    QString title_;
    bool isActive_;
    bool isDone_;
    ToolTheme theme_;
    ThemeManager& themeManager_;
};
