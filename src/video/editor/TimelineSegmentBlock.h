#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class ThemeManager;

// One timed element of the edit (zoom, mask or caption) as a coloured block on a
// timeline track. A tap selects it; dragging its middle moves it, dragging the
// zone at either edge moves that edge. While a drag runs only the block itself
// changes; its release hands the new range to onCommit once. The block never
// writes the project: it knows the element only by its times.
class TimelineSegmentBlock : public QWidget {
    Q_OBJECT
public:
    enum class DragKind { body, left, right };

    static constexpr double minWidth = 18;
    static constexpr double maxEdgeZone = 7;
    static constexpr double edgeZoneFactor = 0.28;
    // Narrower blocks show no label.
    static constexpr double labelMinWidth = 30;
    // Moves shorter than these stay a tap.
    static constexpr double bodyDragDistance = 2;
    static constexpr double edgeDragDistance = 1;

    struct Range {
        double start = 0;
        double end = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    struct Geometry {
        double x = 0;
        double width = 0;
        double edgeZone = 0;
        bool showsLabel = false;
    };

    // What the block draws and is measured against; the timeline hands these in.
    struct Element {
        double start = 0;
        double end = 0;
        double totalDuration = 0.5;
        double trackWidth = 1;
        QString label;
        QColor color;
        bool isSelected = false;
        double minLength = 0.25;
        double height = 18;
    };

    // The range shown and committed during a drag of the given kind by delta seconds.
    static Range displayedRange(const Element& element, std::optional<DragKind> drag, double deltaSeconds);
    // Where a range lies on the track, and its edge zones.
    static Geometry geometryOf(Range range, double totalDuration, double trackWidth);

    // The parent is the track area: the block places itself in it, centred on trackTop … trackTop + trackHeight.
    TimelineSegmentBlock(ThemeManager& themeManager, QWidget* trackArea);

    void setElement(const Element& element, double trackTop, double trackHeight);
    const Element& element() const { return element_; }
    std::optional<DragKind> activeDrag() const { return activeDrag_; }
    double deltaSeconds() const { return deltaSeconds_; }
    Range displayedRange() const { return displayedRange(element_, activeDrag_, deltaSeconds_); }
    Geometry currentGeometry() const;
    // Draws the look again (the font scale changed).
    void refreshLook();

    std::function<void()> onSelect;
    std::function<void(double newStart, double newEnd)> onCommit;

    // How often the block's look was drawn (not counting copies of the drawn image).
    int drawCount() const { return drawCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    double deltaFor(double translationX) const;
    void renderLook();

    ThemeManager& themeManager_;
    Element element_;
    double trackTop_ = 0;
    double trackHeight_ = 0;
    std::optional<DragKind> activeDrag_;
    double deltaSeconds_ = 0;
    // The press that may become a drag: where it was (global, so a moving block
    // measures the same translation) and which zone it hit.
    std::optional<QPointF> pressGlobal_;
    DragKind pressKind_ = DragKind::body;
    QPixmap look_;
    bool lookValid_ = false;
    int drawCount_ = 0;
};
