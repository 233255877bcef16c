#pragma once

#include <QWidget>

// Every tool's shortcut card, in registry order.
class ShortcutSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutSettingsTab(QWidget* parent = nullptr);
};
