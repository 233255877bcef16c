/*
 * Writes colours, fills, styles, annotations and documents as JSON through one writer passed down
 * the calls. Each overload emits one complete value, so it can follow a key or sit in an array,
 * and a document is written by nesting these calls. Every begin needs its matching end and every
 * key exactly one value after it. The key names are those the reader looks up, so a change here
 * needs the same change there.
 */
#include "screenshot/model/ScreenshotJSON.h"

namespace {

void writePoint(OrderedJSONWriter& writer, QPointF point)
{
    writer.beginArray();
    writer.value(point.x());
    writer.value(point.y());
    writer.endArray();
}

void writeRect(OrderedJSONWriter& writer, const QRectF& rect)
{
    // A rectangle at (0.1, 0.2) that is 0.5 wide and 0.4 high becomes [[0.1, 0.2], [0.5, 0.4]].
    writer.beginArray();
    writePoint(writer, rect.topLeft());
    writePoint(writer, {rect.width(), rect.height()});
    writer.endArray();
}

} // namespace

void writeJSON(OrderedJSONWriter& writer, const RGBAColor& color)
{
    writer.beginObject();
    writer.key(u"r");
    writer.value(color.r);
    writer.key(u"g");
    writer.value(color.g);
    writer.key(u"b");
    writer.value(color.b);
    writer.key(u"a");
    writer.value(color.a);
    writer.endObject();
}

void writeJSON(OrderedJSONWriter& writer, const ScreenshotStyle::Fill& fill)
{
    writer.beginObject();
    // The outer key names the case and the inner object carries its payload, so the two begins
    // here are closed by two ends below.
    writer.key(toString(fill.kind()));
    writer.beginObject();
    // Plain matches none of these branches and is written as {"plain": {}}. A new kind with a
    // payload needs a branch here, or its payload would be left out and the object stay empty.
    if (const auto* gradient = std::get_if<ScreenshotStyle::Fill::Gradient>(&fill.value)) {
        writer.key(u"_0");
        writer.value(toString(gradient->preset));
    } else if (const auto* solid = std::get_if<ScreenshotStyle::Fill::Solid>(&fill.value)) {
        writer.key(u"_0");
        writeJSON(writer, solid->color);
    } else if (const auto* wallpaper = std::get_if<ScreenshotStyle::Fill::Wallpaper>(&fill.value)) {
        writer.key(u"_0");
        // Percent-encoding lets the reader's strict parsing take the text back; a space, for
        // instance, is stored as %20.
        writer.value(wallpaper->url.toString(QUrl::FullyEncoded));
    }
    writer.endObject();
    writer.endObject();
}

void writeJSON(OrderedJSONWriter& writer, const ScreenshotStyle& style)
{
    writer.beginObject();
    writer.key(u"fill");
    writeJSON(writer, style.fill);
    writer.key(u"padding");
    writer.value(style.padding);
    writer.key(u"cornerRadius");
    writer.value(style.cornerRadius);
    writer.key(u"shadow");
    writer.value(style.shadow);
    writer.key(u"backgroundBlur");
    writer.value(style.backgroundBlur);
    writer.key(u"windowFrame");
    writer.value(toString(style.windowFrame));
    writer.key(u"aspect");
    writer.value(toString(style.aspect));
    writer.endObject();
}

void writeJSON(OrderedJSONWriter& writer, const ScreenshotAnnotation& annotation)
{
    writer.beginObject();
    writer.key(u"id");
    writer.value(annotation.id.toString(QUuid::WithoutBraces).toUpper());
    writer.key(u"kind");
    writer.value(toString(annotation.kind));
    writer.key(u"start");
    writePoint(writer, annotation.start);
    writer.key(u"end");
    writePoint(writer, annotation.end);
    writer.key(u"color");
    writeJSON(writer, annotation.color);
    writer.key(u"lineWidth");
    writer.value(annotation.lineWidth);
    writer.key(u"isCurvedArrow");
    writer.value(annotation.isCurvedArrow);
    writer.key(u"redactStyle");
    writer.value(toString(annotation.redactStyle));
    writer.key(u"text");
    writer.value(annotation.text);
    writer.key(u"hasTextBackground");
    writer.value(annotation.hasTextBackground);
    writer.endObject();
}

void writeJSON(OrderedJSONWriter& writer, const ScreenshotDocument& document)
{
    writer.beginObject();
    writer.key(u"style");
    writeJSON(writer, document.style);
    writer.key(u"annotations");
    writer.beginArray();
    for (const ScreenshotAnnotation& annotation : document.annotations)
        writeJSON(writer, annotation);
    writer.endArray();
    // Without a crop the key is left out altogether, which the reader takes as the whole image.
    if (document.cropRect) {
        writer.key(u"cropRect");
        writeRect(writer, *document.cropRect);
    }
    writer.endObject();
}
