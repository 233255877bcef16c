#pragma once

#include <QString>

class QScrollArea;
class QWidget;

// A settings tab's one scroll area, filling the tab: its vertical bar appears
// only when the window is too short for the content, and it shows the tab's
// own background.
QScrollArea* makeSettingsScrollArea(QWidget* tab, const QString& objectName);
