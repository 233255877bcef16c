#pragma once

#include <QFrame>

// A hairline between sections, in the palette's divider colour.
inline QFrame* studioDivider(QWidget* parent, QFrame::Shape shape = QFrame::HLine)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}
