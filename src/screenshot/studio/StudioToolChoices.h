#pragma once

#include "framework/StoredProperty.h"
#include "screenshot/model/RGBAColor.h"
#include "screenshot/model/ScreenshotAnnotation.h"

// The toolbar's choices: what a new annotation takes. GUI thread.
class StudioToolChoices : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(ScreenshotAnnotation::ToolKind, activeTool, setActiveTool,
                            ScreenshotAnnotation::ToolKind::arrow)
    BRIMORA_STORED_PROPERTY(RGBAColor, activeColor, setActiveColor, 0.96, 0.23, 0.25, 1.0)
    BRIMORA_STORED_PROPERTY(double, lineWidth, setLineWidth, 4.5)
    BRIMORA_STORED_PROPERTY(bool, curvedArrow, setCurvedArrow, false)
    BRIMORA_STORED_PROPERTY(ScreenshotAnnotation::RedactStyle, redactStyle, setRedactStyle,
                            ScreenshotAnnotation::RedactStyle::blur)
    BRIMORA_STORED_PROPERTY(bool, textHasBackground, setTextHasBackground, true)

public:
    using QObject::QObject;
};
