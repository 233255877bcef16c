#pragma once

#include "services/theme/Appearance.h"

#include <QColor>
#include <QWidget>

#include <optional>

class LineLimitedLabel;
class QVBoxLayout;
class StudioSymbolView;
class ThemeManager;

// A content card: an optional header (symbol and title) above a rounded body of
// radius 10 on the raised surface with a hairline border. The caller fills
// contentLayout(), a vertical layout with spacing 10 inset by the padding.
// The accent is kept for callers; the drawing does not use it.
class StudioCard : public QWidget {
    Q_OBJECT
public:
    StudioCard(std::optional<QString> title, std::optional<QString> symbol, QColor accent, double padding,
               QWidget* parent = nullptr);
    StudioCard(std::optional<QString> title, std::optional<QString> symbol, QColor accent, double padding,
               ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr double cornerRadius = 10;
    static constexpr double headerSpacing = 6;
    static constexpr double headerLeadingPadding = 4;
    static constexpr double contentSpacing = 10;
    static constexpr double symbolBaseSize = 13;

    QVBoxLayout* contentLayout() const { return contentLayout_; }
    // The rounded body the content sits in, in the card's coordinates.
    QRect bodyRect() const;
    bool hasHeader() const { return title_.has_value(); }

    const std::optional<QString>& title() const { return title_; }
    void setTitle(const std::optional<QString>& title);
    const std::optional<QString>& symbol() const { return symbol_; }
    QColor accent() const { return accent_; }
    void setAccent(const QColor& accent) { accent_ = accent; }
    double padding() const { return padding_; }

    ColorScheme colorScheme() const;
    static QColor bodyFill(ColorScheme scheme);
    static QColor bodyBorder(ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::optional<QString> title_;
    std::optional<QString> symbol_;
    QColor accent_;
    double padding_;
    ThemeManager& themeManager_;
    QWidget* header_ = nullptr;
    StudioSymbolView* headerSymbol_ = nullptr;
    LineLimitedLabel* headerTitle_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
};
