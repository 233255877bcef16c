#pragma once

#include <QWidget>

#include <functional>

// The floating window of one pin: frameless, above ordinary windows, on every
// desktop, out of the task bar.
class PinnedScreenshotPanel : public QWidget {
    Q_OBJECT
public:
    explicit PinnedScreenshotPanel(QWidget* parent = nullptr);

    std::function<void()> onCopyShortcut;
    std::function<void()> onCloseShortcut;
};
