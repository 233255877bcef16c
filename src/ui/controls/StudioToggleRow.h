#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class LineLimitedLabel;
class StudioSwitch;
class ThemeManager;

// A settings row: a title and an optional subtitle that wrap as far as they need,
// an optional accessory, and a switch at the trailing edge, centred vertically.
class StudioToggleRow : public QWidget {
    Q_OBJECT
public:
    // The accessory (may be null) becomes a child of the row.
    StudioToggleRow(QString title, std::optional<QString> subtitle, bool isOn, QColor accent,
                    QWidget* trailingAccessory = nullptr, QWidget* parent = nullptr);
    StudioToggleRow(QString title, std::optional<QString> subtitle, bool isOn, QColor accent,
                    QWidget* trailingAccessory, ThemeManager& themeManager, QWidget* parent = nullptr);

    static constexpr int spacing = 14;
    static constexpr int textSpacing = 2;
    static constexpr int minimumSpacer = 12;

    QString title() const;
    void setTitle(const QString& title);
    std::optional<QString> subtitle() const { return subtitle_; }
    void setSubtitle(const std::optional<QString>& subtitle);
    bool showsSubtitle() const;
    bool isOn() const;
    void setOn(bool on);
    QColor accent() const;
    void setAccent(const QColor& accent);
    QWidget* trailingAccessory() const { return accessory_; }
    StudioSwitch* toggle() const { return switch_; }

Q_SIGNALS:
    void toggled(bool isOn);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::optional<QString> subtitle_;
    ThemeManager& themeManager_;
    LineLimitedLabel* titleLabel_ = nullptr;
    LineLimitedLabel* subtitleLabel_ = nullptr;
    QWidget* accessory_ = nullptr;
    StudioSwitch* switch_ = nullptr;
};
