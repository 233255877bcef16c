#pragma once

#include <QWidget>

// Startup, drop shelf, appearance, language, output folder and quick actions.
class GeneralSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsTab(QWidget* parent = nullptr);

    // Reads what the window shows from the services each time it appears.
    void syncOnAppear();
};
