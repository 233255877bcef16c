#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

// The text broken between words (inside a word only where one is wider than
// width) into at most maximumLines lines; the last ends in an ellipsis when
// text goes on.
QStringList limitedLines(const QString& text, const QFont& font, double width, int maximumLines);
// The height of those lines, one at the least, at the font's line spacing.
int limitedLinesHeight(const QString& text, const QFont& font, double width, int maximumLines);
// Draws those lines down from the painter's origin, one line spacing apart.
void drawLimitedLines(QPainter& painter, const QString& text, const QFont& font, double width, int maximumLines);

// A label's text laid out in a width on at most maxLines lines, broken between
// words: at its own size when it fits, else at the largest size down to
// minimumScale that does. Only when even that fails does its last line end in
// an ellipsis, and whole() says so.
class FittedText {
public:
    static FittedText fit(const QString& text, const QFont& font, double width, int maxLines = 2,
                          double minimumScale = 1.0);

    const QFont& font() const { return font_; }
    // The font's size against the one asked for: 1, or less where it had to shrink.
    double scale() const { return scale_; }
    const QStringList& lines() const { return lines_; }
    bool whole() const { return whole_; }
    double lineHeight() const;
    double height() const { return lineHeight() * double(lines_.size()); }
    // The lines centred as a block in box, each aligned by horizontal.
    void draw(QPainter& painter, const QRectF& box, Qt::Alignment horizontal) const;

    // The height of maxLines lines of the font: what a box keeps for the text.
    static double heightOf(const QFont& font, int lines);
    static QFont scaled(const QFont& font, double factor);

private:
    QFont font_;
    QStringList lines_;
    double scale_ = 1.0;
    bool whole_ = true;
};
