#pragma once

// The invisible text layer of a searchable copy; for the engine's own sources.

#include "tools/pdf/engine/PDFRecords.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <qpdf/QPDF.hh>

#include <optional>
#include <string>

// A font whose every character is one blank glyph of one width: text drawn
// with it is found and selected by its Unicode values alone.
struct GlyphlessFont {
    QByteArray fontFile;
    double advance = 0.5; // of every glyph, in em
    double ascent = 1.0;  // in em
    double descent = 0.0; // in em, below the baseline

    // Reads a TrueType file whose glyph 1 is the one drawn; nothing when it
    // is missing or not such a font.
    static std::optional<GlyphlessFont> load(const QString& path);
    // The recognizer's own, beside its trained data; nothing when absent.
    static const std::optional<GlyphlessFont>& installed();
};

// The Type0 font object of font inside pdf, its characters two bytes each
// and each byte pair its own UTF-16 value.
QPDFObjectHandle makeGlyphlessFontObject(QPDF& pdf, const GlyphlessFont& font);

// The content stream that draws lines (boxes normalised, origin bottom-left)
// invisibly over a page of pageSize points, with font as resource fontName.
// Each line starts at its box's left edge on the box's bottom plus the
// descent, at 0.85 of the box's height (4 points at least, 6 at least after
// that), stretched to the box's width by 0.25 to 4 times.
QByteArray invisibleTextContent(const QList<OCRLineObservation>& lines, QSizeF pageSize, const GlyphlessFont& font,
                                const std::string& fontName);
