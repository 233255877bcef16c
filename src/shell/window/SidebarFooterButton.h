#pragma once

#include "services/theme/Appearance.h"
#include "ui/controls/StudioButtonStyles.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <optional>

class ThemeManager;

// A small secondary-style button of the sidebar's footer whose label is a
// symbol, a text, or a symbol followed by a text.
class SidebarFooterButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Label {
        QString symbol;              // none when empty
        double symbolSide = 0;       // points; the text's height when 0
        std::optional<double> frame; // a fixed square the symbol sits in
        QString text;                // none when empty
        QFont font;
        bool marked = false;         // a dot in the accent over the symbol's top-trailing corner
    };
    static constexpr double labelSpacing = 5;
    static constexpr double markSide = 6;

    SidebarFooterButton(ThemeManager& themeManager, QWidget* parent = nullptr);

    // The label is recomputed from the theme and language on refresh().
    void setLabel(std::function<Label()> label);
    void refresh();
    const Label& label() const { return label_; }
    bool isHovered() const { return isHovered_; }

    StudioSecondaryButtonStyle buttonStyle() const;
    ColorScheme colorScheme() const;
    QColor fillColor() const;
    QColor foregroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSizeF symbolBox() const;

    ThemeManager& themeManager_;
    std::function<Label()> makeLabel_;
    Label label_;
    bool isHovered_ = false;
};
