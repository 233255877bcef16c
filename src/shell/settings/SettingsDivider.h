#pragma once

#include <QWidget>

// The one-pixel line between the rows of a settings card: the separator colour at opacity 0.35.
class SettingsDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget* parent = nullptr);

    static constexpr double opacity = 0.35;

protected:
    void paintEvent(QPaintEvent* event) override;
};
