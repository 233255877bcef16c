#pragma once

#include <QWidget>

// The application's icon, large, in its rounded square over a soft shadow.
class AboutAppIcon : public QWidget {
    Q_OBJECT
public:
    explicit AboutAppIcon(QWidget* parent = nullptr);

    static constexpr int side = 88;
    static constexpr double cornerRadius = 20;
    static constexpr double shadowOpacity = 0.14;
    static constexpr double shadowRadius = 10;
    static constexpr double shadowOffsetY = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};
