#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FloatingPanelSystem;

// The indicator's content: a symbol, the display's name and sixteen segments.
class DisplayOSDPanelView : public QWidget {
public:
    static constexpr int minimumWidth = 196, minimumHeight = 114;
    explicit DisplayOSDPanelView(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    void setContent(const QString& displayName, const QString& symbol, double level, bool isMuted, int segmentCount);
    QSize sizeHint() const override;
    // 0 when muted; else level (clamped to 0…1) × count, halves away from zero.
    static int filledSegments(double level, bool isMuted, int segmentCount);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString displayName_, symbol_;
    double level_ = 0;
    bool isMuted_ = false;
    int segmentCount_ = 16;
};

// The floating level indicator the keys show on a display; hidden 1.25 s
// after the last show. It takes no input and never the focus. Its window is
// kept a minute after it hides, so the next key of a burst only maps it again.
class DisplayOSDController {
public:
    static constexpr int hideDelayMs = 1250;
    static constexpr int keepWindowMs = 60000;
    static constexpr int segmentCount = 16;
    // A display's screen rectangle and the part of it free of panels.
    struct ScreenFrames {
        QRect frame;
        QRect visible;
    };
    using ScreenLookup = std::function<std::optional<ScreenFrames>(quint32 displayID)>;

    DisplayOSDController(ScreenLookup screens, std::unique_ptr<FloatingPanelSystem> windowSystem);
    ~DisplayOSDController();

    void show(quint32 displayID, const QString& displayName, const QString& symbol, bool isMuted, double level);
    void hide();
    bool isShown() const { return shown_; }
    // The indicator's window, kept a while after it hides; null once let go.
    QWidget* panel() const { return panel_.get(); }

    // Top-left position: centred on the frame, its bottom max(14 % of the
    // frame's height, 84) above the visible area's bottom.
    static QPoint placement(const ScreenFrames& screen, QSize size);

private:
    ScreenLookup screens_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    std::unique_ptr<QWidget> panel_;
    DisplayOSDPanelView* view_ = nullptr;
    bool shown_ = false;
    QTimer hideTimer_;
    QTimer releaseTimer_;
};
