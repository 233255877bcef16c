#pragma once

#include <QRectF>

#include <memory>

class DashedAreaBorder;
class FloatingPanelSystem;
class QWidget;

// The dashed red frame just outside the area being recorded. It lets every
// click through to what lies below and is left out of the recording by its window.
class RecordingAreaBorderController {
public:
    RecordingAreaBorderController();
    ~RecordingAreaBorderController();
    RecordingAreaBorderController(const RecordingAreaBorderController&) = delete;
    RecordingAreaBorderController& operator=(const RecordingAreaBorderController&) = delete;

    // rect in the display's logical pixels, origin at its top-left corner. A
    // display that is not found falls back to the primary one; with no screen
    // at all nothing is shown. Replaces a border shown before.
    void show(quint32 displayID, const QRectF& rect);
    // Harmless when nothing is shown.
    void hide();
    // The border window while shown, else null.
    QWidget* panel() const;

private:
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    std::unique_ptr<DashedAreaBorder> panel_;
};
