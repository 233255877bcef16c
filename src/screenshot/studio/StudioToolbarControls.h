#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

#include <QAbstractButton>
#include <QColor>

#include <array>

class LocalizationCenter;
class ThemeManager;

// The hand-painted controls of the annotation toolbar and the tables they show.
namespace StudioTools {
// "Box" for the rectangle kind; looked up before it is shown.
QString title(ScreenshotAnnotation::ToolKind kind);
QString symbol(ScreenshotAnnotation::ToolKind kind);
// The fixed key letter shown in the help text.
QString helpKey(ScreenshotAnnotation::ToolKind kind);
QString redactTitle(ScreenshotAnnotation::RedactStyle style);
// The eight swatches, red first.
const std::array<RGBAColor, 8>& palette();
// Fixed colours close to the platform's: the findings' orange and the destructive red.
QColor orange();
QColor red();
} // namespace StudioTools

// One tool of the tool row: symbol and title in a rounded rectangle, filled
// with the accent while it is the active tool.
class ScreenshotToolButton : public QAbstractButton {
    Q_OBJECT
public:
    ScreenshotToolButton(ScreenshotAnnotation::ToolKind kind, QColor accent, ThemeManager& themeManager,
                         LocalizationCenter& l10n, QWidget* parent = nullptr);

    ScreenshotAnnotation::ToolKind kind() const { return kind_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    bool isHovered() const { return isHovered_; }
    // The localized title, then the key letter in parentheses.
    QString helpText() const;
    QString titleText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    void refresh();

    ScreenshotAnnotation::ToolKind kind_;
    QColor accent_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool isSelected_ = false;
    bool isHovered_ = false;
};

// A colour of the palette: a 17-point circle, ringed while it is the current colour.
class StudioColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    StudioColorSwatch(RGBAColor color, QColor accent, ThemeManager& themeManager, QWidget* parent = nullptr);

    RGBAColor color() const { return color_; }
    bool isCurrent() const { return isCurrent_; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGBAColor color_;
    QColor accent_;
    ThemeManager& themeManager_;
    bool isCurrent_ = false;
};

// A redaction style as a capsule, filled with the accent while it is current.
class StudioRedactChip : public QAbstractButton {
    Q_OBJECT
public:
    StudioRedactChip(ScreenshotAnnotation::RedactStyle style, QColor accent, ThemeManager& themeManager,
                     LocalizationCenter& l10n, QWidget* parent = nullptr);

    ScreenshotAnnotation::RedactStyle redactStyle() const { return style_; }
    bool isCurrent() const { return isCurrent_; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    ScreenshotAnnotation::RedactStyle style_;
    QColor accent_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    bool isCurrent_ = false;
};
