#pragma once

#include <QWidget>

// A rounded panel tinted with the palette's text colour at low opacity, with an
// optional hairline border inside its edge: a job row's text panel, the search field.
class TintedPanel : public QWidget {
    Q_OBJECT
public:
    TintedPanel(double radius, double fillOpacity, double strokeOpacity = 0, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    double fillOpacity_;
    double strokeOpacity_;
};
