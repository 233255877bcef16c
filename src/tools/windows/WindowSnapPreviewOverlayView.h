#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowAction.h"

#include <QObject>
#include <QRegion>
#include <QWidget>

// What the preview shows: the placement it stands for.
class WindowSnapPreviewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    WindowAction action() const { return action_; }
    void setAction(WindowAction action);

Q_SIGNALS:
    void actionChanged();

private:
    WindowAction action_ = WindowAction::maximize;
};

// The tinted rounded rectangle where a dragged window will land, labelled with
// the placement's symbol and title. Without a compositor the window is cut to
// its border and label, so it never hides the screen below.
class WindowSnapPreviewOverlayView : public QWidget {
    Q_OBJECT
    // How far inside the window the rectangle is drawn: the preview grows in
    // by this going to 0, the window keeping its size.
    Q_PROPERTY(double inset READ inset WRITE setInset)
public:
    static constexpr double padding = 6;
    static constexpr double cornerRadius = 14;
    static constexpr double borderWidth = 2;

    WindowSnapPreviewOverlayView(WindowSnapPreviewModel& model, const ToolTheme& theme, bool cutToShape,
                                 QWidget* parent = nullptr);
    ~WindowSnapPreviewOverlayView() override;

    // The label's capsule in a view of that size.
    QRectF labelRect(const QSizeF& size) const;
    double inset() const { return inset_; }
    void setInset(double inset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString labelTitle() const;
    void updateShape();
    // The rounded rectangle's area, inside the padding and the inset.
    QRectF area() const;
    // What the layers and the border give a pixel of the border that they cover whole.
    QColor borderColour() const;

    QRegion borderShape_;
    QRegion labelShape_;

    WindowSnapPreviewModel& model_;
    ToolTheme theme_;
    bool cutToShape_;
    double inset_ = 0;
};
