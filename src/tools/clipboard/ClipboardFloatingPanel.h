#pragma once

#include <QWidget>

#include <functional>

class FloatingPanelSystem;

// The popup's window: frameless, above others on every desktop, out of the
// taskbar, a utility window so the window manager hands it the keyboard. It
// calls onClose when it loses the focus while still shown.
class ClipboardFloatingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 16;

    explicit ClipboardFloatingPanel(FloatingPanelSystem& windowSystem);

    std::function<void()> onClose;
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }
    // Once shown: takes the keyboard, as the hot key's user asked.
    void takeKeyboard();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FloatingPanelSystem& windowSystem_;
    QWidget* content_ = nullptr;
};
