#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class StudioSymbolView;

// The HUD's status line: a symbol and up to two lines of text on a rounded
// patch tinted with the status colour. Assistive technologies read it as
// "Status", its description being the text shown.
class ScrollingCaptureStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingCaptureStatusBadge(QWidget* parent = nullptr);

    // text already localized.
    void setStatus(const QString& text, const QString& symbol, const QColor& color);
    void setFonts(const QFont& textFont, double symbolSide);
    QString text() const;
    QColor color() const { return color_; }
    QLabel* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioSymbolView* symbol_ = nullptr;
    QLabel* label_ = nullptr;
    QColor color_;
};
