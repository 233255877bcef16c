#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OverlayKeyboard;
class X11PointerGrab;

// Where the magnifier goes for a pointer: below and right of it by the gap,
// flipped to the other side where the screen ends, and never over the pointer.
QRect magnifierFrame(const QPoint& pointer, const QSize& size, const QRect& screen, int gap);

// The loupe that follows the pointer: the pixels around it enlarged, the
// centre pixel framed, and that pixel's hex code underneath.
class ColorMagnifierView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sampleSpan = 15;
    static constexpr int zoom = 8;
    static constexpr int captionHeight = 22;
    static constexpr int pointerGap = 24;

    explicit ColorMagnifierView(QWidget* parent = nullptr);
    // The area of sampleSpan × sampleSpan pixels centred on the pointer;
    // repainted only when its pixels change.
    void setArea(const QImage& area);
    QColor centreColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage area_;
};

// One run of the screen colour sampler: the pointer taken with a crosshair,
// the magnifier following it and read again while the pointer rests, so it
// shows what is on screen now; a left click picking the pixel under it (the
// one the magnifier shows when the click is where it last read),
// Escape, another button or a pointer that cannot be taken cancelling. The
// handler is called exactly once, after the pointer was let go.
class ColorSamplerSession : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(std::optional<QColor>)>;
    static constexpr int grabAttempts = 20;
    static constexpr int grabRetryMs = 25;
    // How often the magnifier reads the screen again with the pointer at rest.
    static constexpr int refreshMs = 33;

    static void open(Handler handler);
    // The session up now, if any (tests watch its magnifier).
    static ColorSamplerSession* current();

    ~ColorSamplerSession() override;
    ColorMagnifierView* magnifier() const { return magnifier_.get(); }
    bool holdsPointer() const;

private:
    explicit ColorSamplerSession(Handler handler);
    void begin();
    void tryGrab();
    void follow(const QPoint& rootPosition);
    void readArea(const QPoint& rootPosition);
    void press(const QPoint& rootPosition, int button);
    void finish(std::optional<QColor> color);

    Handler handler_;
    std::unique_ptr<X11PointerGrab> grab_;
    std::unique_ptr<ColorMagnifierView> magnifier_;
    std::unique_ptr<OverlayKeyboard> keyboard_;
    QTimer retry_;
    QTimer refresh_;
    // Where the magnifier's area was last read, in root coordinates.
    std::optional<QPoint> readAt_;
    int attempts_ = 0;
    bool finished_ = false;
};
