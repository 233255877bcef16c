#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class FloatingPanelSystem;

// The shelf's floating window: frameless, above other windows on every
// desktop, out of the task bar, shown without taking the focus. It takes the
// keyboard focus only while allowKeyWindow is set. Its content fills it;
// without a compositor the window is cut to the rounded body.
class ScreenDropShelfPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 20;

    explicit ScreenDropShelfPanel(FloatingPanelSystem& windowSystem);
    ~ScreenDropShelfPanel() override;

    bool allowKeyWindow() const { return allowKeyWindow_; }
    void setAllowKeyWindow(bool allow);
    // Once shown: takes the keyboard, as the user who opened it asked.
    void takeKeyboard();
    // Escape or Ctrl+. while the panel has the focus.
    std::function<void()> onCancel;

    // Takes the view; the one it replaces goes once the current event is done.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShape();

    FloatingPanelSystem& windowSystem_;
    bool allowKeyWindow_ = false;
    QPointer<QWidget> content_;
};

// The panel's cancel command: Escape, or Ctrl with the period key.
bool isDropShelfCancelKey(Qt::KeyboardModifiers modifiers, int key);
