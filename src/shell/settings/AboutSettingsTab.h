#pragma once

#include <QWidget>

// The application's icon, version, statement, links and local diagnostics.
class AboutSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit AboutSettingsTab(QWidget* parent = nullptr);
};
