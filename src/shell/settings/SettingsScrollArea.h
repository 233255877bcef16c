#pragma once

#include <QString>

class QScrollArea;
class QWidget;

// A settings tab's one scroll area, filling the tab: its vertical bar appears
// only when the window is too short for the content, and it shows the tab's
// own background.
QScrollArea* makeSettingsScrollArea(QWidget* tab, const QString& objectName);

// The column a settings tab scrolls. Its height is what its rows take at the
// width it is given: the scroll area never grows it to the rows' minimum
// heights, which count every wrapping text at its narrowest and leave an
// empty stretch to scroll into.
QWidget* makeSettingsColumn();
