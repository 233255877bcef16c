#pragma once

#include "services/theme/Appearance.h"
#include "ui/controls/StudioButtonStyles.h"

#include <QAbstractButton>

#include <variant>

class ThemeManager;
class QGraphicsDropShadowEffect;
class QTimer;

// A text button drawn by one of the two Studio button styles at a control size.
// Light or dark comes from the button's own palette, the text size from the
// user's font size; it repaints when the theme changes. A full-width button
// expands horizontally and truncates its label; any other is exactly as wide as
// its label and padding. The label may lead with a symbol of the icon table,
// tinted like the title, or with a turning spinner in its place; the
// accessible name stays the title.
class StudioButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
    Q_PROPERTY(bool showsSpinner READ showsSpinner WRITE setShowsSpinner)
public:
    StudioButton(const QString& text, const StudioPrimaryButtonStyle& style, QWidget* parent = nullptr);
    StudioButton(const QString& text, const StudioSecondaryButtonStyle& style, QWidget* parent = nullptr);
    // With a theme manager of the caller's own (tests); the others use the shared one.
    StudioButton(const QString& text, const StudioPrimaryButtonStyle& style, ThemeManager& themeManager,
                 QWidget* parent = nullptr);
    StudioButton(const QString& text, const StudioSecondaryButtonStyle& style, ThemeManager& themeManager,
                 QWidget* parent = nullptr);

    // The literal title; hides QAbstractButton's text, which has each "&" doubled.
    // A text set through a QAbstractButton pointer is shown as it was given.
    QString text() const { return title(); }
    QString title() const;
    void setText(const QString& text);

    using QWidget::setStyle;
    void setStyle(const StudioPrimaryButtonStyle& style);
    void setStyle(const StudioSecondaryButtonStyle& style);
    bool isPrimary() const { return std::holds_alternative<StudioPrimaryButtonStyle>(style_); }
    const StudioPrimaryButtonStyle* primaryStyle() const { return std::get_if<StudioPrimaryButtonStyle>(&style_); }
    const StudioSecondaryButtonStyle* secondaryStyle() const
    {
        return std::get_if<StudioSecondaryButtonStyle>(&style_);
    }
    bool fullWidth() const;

    // What pressing does to the user's things. A destructive button of the
    // secondary style that is not active draws its title and symbol in the red of
    // its colour scheme, on the same surface as any other.
    enum class Role { normal, destructive };
    Role role() const { return role_; }
    void setRole(Role role);

    // A symbol name of StudioIcons; empty for none.
    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    // An indeterminate spinner stands where the symbol would (work in progress).
    bool showsSpinner() const { return showsSpinner_; }
    void setShowsSpinner(bool shows);
    int spinnerStep() const { return spinnerStep_; }

    void setControlSize(StudioControlSize size);
    StudioControlSize controlSize() const { return controlSize_; }

    bool isHovered() const { return isHovered_; }
    ColorScheme colorScheme() const;
    // What is drawn now, for the current state.
    double fontSize() const;
    QFont labelFont() const;
    QColor fillColor() const;
    QColor foregroundColor() const;
    QColor strokeColor() const;
    double paintOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    StudioButton(const QString& text, std::variant<StudioPrimaryButtonStyle, StudioSecondaryButtonStyle> style,
                 ThemeManager& themeManager, QWidget* parent);
    void refresh();
    void setHovered(bool hovered);
    bool hasLeadingMark() const { return showsSpinner_ || !symbol_.isEmpty(); }
    // The width the leading mark and its gap to the title take.
    double leadingWidth() const;
    void syncSpinnerTimer();

    std::variant<StudioPrimaryButtonStyle, StudioSecondaryButtonStyle> style_;
    StudioControlSize controlSize_ = StudioControlSize::regular;
    Role role_ = Role::normal;
    ThemeManager& themeManager_;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
    bool isHovered_ = false;
    QString title_;
    QString symbol_;
    bool showsSpinner_ = false;
    int spinnerStep_ = 0;
    QTimer* spinnerTimer_ = nullptr;
};
