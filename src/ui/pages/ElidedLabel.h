#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of text, or a few (setMaximumLines). Too wide, it first shrinks down to its minimum scale and
// then ends in an ellipsis (at the end or in the middle). Its colour is the
// palette's text colour, the secondary strength of it, or a set colour, read
// at paint time so it follows the colour scheme. Cut, it shows its whole text
// as its tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    enum class Tone { primary, secondary, custom };

    explicit ElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setTone(Tone tone);
    void setColor(const QColor& color);
    QColor textColor() const;
    void setElideMode(Qt::TextElideMode mode);
    // 0.85: the text may shrink to 85 % of its size before it is cut.
    void setMinimumScaleFactor(double factor);
    void setAlignment(Qt::Alignment alignment);
    // More lines wrap at words and the last one is cut at its end; they neither
    // shrink nor align.
    void setMaximumLines(int lines);

    // The font and the text as drawn at the current width.
    QFont shownFont() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maximumLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Tone tone_ = Tone::primary;
    QColor color_;
    Qt::TextElideMode elide_ = Qt::ElideRight;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    double minimumScale_ = 1.0;
    int maximumLines_ = 1;
};
