#pragma once

#include <QAbstractButton>
#include <QColor>

class ThemeManager;

// One button of the bar's capture row: a symbol over a short title on a faint
// rounded tile, with an optional count badge at its top-right corner. Disabled,
// the whole button is drawn at 0.55 opacity in secondary colours.
class AllInOneCaptureHUDCaptureButton : public QAbstractButton {
    Q_OBJECT
public:
    AllInOneCaptureHUDCaptureButton(QString symbol, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double disabledOpacity = 0.55;

    const QString& symbol() const { return symbol_; }
    // The symbol's colour; the theme's primary unless given.
    void setTint(const QColor& tint);
    QColor tint() const { return tint_; }
    // No badge below 1.
    void setBadgeCount(qsizetype count);
    qsizetype badgeCount() const { return badgeCount_; }
    bool showsBadge() const { return badgeCount_ >= 1; }
    QString badgeText() const { return showsBadge() ? QString::number(badgeCount_) : QString(); }
    double paintOpacity() const { return isEnabled() ? 1.0 : disabledOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    QFont badgeFont() const;
    double symbolSide() const;

    QString symbol_;
    ThemeManager& themeManager_;
    QColor tint_;
    qsizetype badgeCount_ = 0;
};
