#pragma once

#include <QWidget>

// The settings window; its tabs arrive with the settings pages.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    static constexpr QSize smallestSize{780, 540};
    static constexpr QSize idealSize{840, 610};
    static constexpr QSize largestSize{960, 740};
};
