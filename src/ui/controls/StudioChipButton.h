#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QAbstractButton>

#include <optional>

class ThemeManager;

// A selectable pill with a title and an optional smaller subtitle. Selected
// (checked), it takes the colours of its theme, or of the user's accent for the
// accent theme. Always exactly as large as its texts and padding. The selection
// is the caller's: a click reports itself and changes nothing.
class StudioChipButton : public QAbstractButton {
    Q_OBJECT
public:
    StudioChipButton(QString title, std::optional<QString> subtitle, bool isSelected, ToolTheme theme, bool compact,
                     QWidget* parent = nullptr);
    StudioChipButton(QString title, std::optional<QString> subtitle, bool isSelected, ToolTheme theme, bool compact,
                     ThemeManager& themeManager, QWidget* parent = nullptr);

    struct Metrics {
        double cornerRadius;
        double titleBaseSize;
        double horizontalPadding;
        double verticalPadding;
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    // Compact and regular chips pick and filter; a tab chip switches an inspector's page.
    enum class Size { regular, compact, tab };
    static Metrics metrics(Size size);
    static Metrics metrics(bool compact) { return metrics(compact ? Size::compact : Size::regular); }
    static constexpr double lineSpacing = 1.5;
    static constexpr double borderWidth = 1;

    // The literal title; QAbstractButton's text has each "&" doubled.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    const std::optional<QString>& subtitle() const { return subtitle_; }
    void setSubtitle(const std::optional<QString>& subtitle);
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    const ToolTheme& theme() const { return theme_; }
    void setTheme(const ToolTheme& theme);
    bool isCompact() const { return size_ == Size::compact; }
    void setCompact(bool compact);
    Size size() const { return size_; }
    void setSize(Size size);

    bool usesAccentTheme() const;
    ColorScheme colorScheme() const;
    QColor selectedFill() const;
    QColor selectedTextColor() const;
    QColor selectedStroke() const;
    QColor fillColor() const;
    QColor strokeColor() const;
    QFont titleFont() const;
    QFont subtitleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    void refresh();

    std::optional<QString> subtitle_;
    ToolTheme theme_;
    Size size_;
    ThemeManager& themeManager_;
    QString title_;
};
