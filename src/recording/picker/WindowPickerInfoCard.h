#pragma once

#include "recording/picker/WindowPickerOverlay.h"
#include "services/theme/ToolTheme.h"

#include <QWidget>

#include <functional>

class QLabel;

// The card beside the hovered window: its application's icon and name, its
// title and size, the resize presets (or the way to grant accessibility), and
// "Record Now" and "Select". 360 wide; its height follows its rows.
class WindowPickerInfoCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(quint32 windowID, bool startNow)> pick;
        std::function<void(WindowResizePreset preset)> resize;
        std::function<void()> openAccessibility;
    };

    WindowPickerInfoCard(const ToolTheme& theme, Actions actions, QWidget* parent = nullptr);

    // Rebuilds the rows for the window when it, its frame or the grant changed.
    void showWindow(const WindowPickerOverlay::PickableWindow& window, bool accessibilityGranted);
    quint32 windowID() const { return shown_.id; }
    // "1280 × 720": the frame's whole width and height.
    QString sizePillText() const;
    static QString sizeText(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();

    ToolTheme theme_;
    Actions actions_;
    WindowPickerOverlay::PickableWindow shown_;
    bool granted_ = false;
    bool built_ = false;
    QWidget* content_ = nullptr;
    QLabel* sizePill_ = nullptr;
};
