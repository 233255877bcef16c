#pragma once

#include <QPointer>
#include <QWidget>

class AppNavigation;

// The Studio: the main window of Brimora. It holds its page only while the
// navigation says the window is meant to be on screen, so a Studio closed to the
// tray keeps no page in memory.
class StudioWindow : public QWidget {
    Q_OBJECT
public:
    explicit StudioWindow(AppNavigation& navigation, QWidget* parent = nullptr);

    static constexpr int defaultWidth = 1120;
    static constexpr int defaultHeight = 700;
    static constexpr int minimumWidth = 940;
    static constexpr int minimumHeight = 620;

    bool hasContent() const { return content_ != nullptr; }

private:
    void updateContent(bool visible);

    AppNavigation& navigation_;
    QPointer<QWidget> content_;
};
