#pragma once

#include "screenshot/model/ScreenshotStyle.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/StyleSwatchButton.h"

#include <QAbstractButton>
#include <QColor>

// The hand-painted pieces of the style inspector's Background card.

// A fill tab: its title on a rounded rectangle, filled with the accent while selected.
class FillTabButton : public QAbstractButton {
    Q_OBJECT
public:
    FillTabButton(QColor accent, QWidget* parent = nullptr);

    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    // The title as laid out at the tab's width now.
    FittedText shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    bool isSelected_ = false;
};
