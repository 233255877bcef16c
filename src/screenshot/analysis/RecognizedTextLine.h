#pragma once

#include <QRectF>
#include <QString>
#include <QUuid>

#include <vector>

class Hasher;

// One line of recognised text. normRect is normalised to the whole analysed
// image, origin at its top-left corner.
struct RecognizedTextLine {
    QUuid id;
    QString text;
    QRectF normRect;

    friend bool operator==(const RecognizedTextLine& a, const RecognizedTextLine& b);
};

void hashInto(Hasher& hasher, const RecognizedTextLine& line);
size_t qHash(const RecognizedTextLine& line, size_t seed = 0);

// Fits a drawn box to the text it covers: the vertical extent becomes that of
// the lines it touches (at least 0.015 high), the width at least 0.06; the box
// is returned unchanged when it touches no line.
QRectF snapRectToTextLines(const QRectF& rect, const std::vector<RecognizedTextLine>& lines);
