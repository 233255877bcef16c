#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

// Wrapped text of at most a few lines; text beyond the last line ends in an
// ellipsis. Its natural width is the text on one line, so a layout can size a
// card to short texts and wrap long ones.
class LineLimitedLabel : public QWidget {
    Q_OBJECT
public:
    explicit LineLimitedLabel(int maximumLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setTextColor(const QColor& color);
    // Below 1, a text too long for its lines first shrinks, down to this share
    // of the font's size, before its last line is cut.
    void setMinimumScale(double scale);
    // Whether the text shows whole at the label's width.
    bool isWhole() const;
    // The lines shown at a width, after wrapping and the ellipsis.
    QStringList linesForWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    QColor color_;
    int maximumLines_;
    double minimumScale_ = 1.0;
};
