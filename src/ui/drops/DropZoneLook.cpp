/*
 * Works out the colours and sizes of a drop zone from its state, and builds the file chooser's
 * filter line for a list of accepted types. dropZoneLook keeps no state of its own: it picks a
 * resting and a targeted value for the colours, border width and icon scale and mixes them by how
 * far the zone is targeted. fileDialogNameFilters gathers file patterns from the MIME database and
 * puts the name from fileDialogFilterName in front of them.
 */
#include "ui/drops/DropZoneLook.h"

#include "services/localization/LocalizationCenter.h"

#include "ui/controls/ColorOpacity.h"

#include <QMimeDatabase>
#include <QSet>

namespace {

// Each channel, alpha included, is mixed on its own, so t has to stay within 0 to 1 to keep the
// result in range; dropZoneLook clamps it first.
QColor blend(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor result;
    result.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                   mix(from.alphaF(), to.alphaF()));
    return result;
}

double blend(double from, double to, double t) { return from + (to - from) * t; }

// A transparent colour fades in its colour as well as its opacity.
QColor blendFromClear(const QColor& from, const QColor& to, double t)
{
    // A fully clear colour still carries channel values, often black, which would darken the
    // middle of the fade.
    return blend(from.alpha() == 0 ? withAlpha(to, 0) : from, to, t);
}

} // namespace

// Hover, scheme and label shape only the resting end of each mix, so their effect fades as t rises
// and is gone at 1; compact also sets the corner radius and the largest icon scale.
DropZoneLook dropZoneLook(double targeted, bool hovered, bool compact, ColorScheme scheme, const QColor& primary,
                          const QColor& label)
{
    const double t = std::clamp(targeted, 0.0, 1.0);
    DropZoneLook look;
    look.cornerRadius = compact ? 13 : 16;
    const QColor restingFill = scheme == ColorScheme::dark ? withAlpha(Qt::white, hovered ? 0.055 : 0.035)
                                                           : withAlpha(Qt::black, hovered ? 0.04 : 0.025);
    look.fill = blend(restingFill, withAlpha(primary, 0.11), t);
    look.border = blend(withAlpha(label, hovered ? 0.26 : 0.16), primary, t);
    // At t = 0.5 the border is 1.25 + 0.75 × 0.5 = 1.625 wide.
    look.borderWidth = blend(1.25, 2.0, t);
    look.iconCircle = blend(withAlpha(primary, 0.12), withAlpha(primary, 0.24), t);
    const QColor restingSymbol = compact ? withAlpha(primary, 0.85) : withAlpha(label, 0.55);
    look.iconSymbol = blendFromClear(restingSymbol, primary, t);
    look.iconScale = blend(1.0, compact ? 1.1 : 1.12, t);
    return look;
}

QStringList fileDialogNameFilters(const QList<ContentType>& types)
{
    if (types.isEmpty())
        return {};
    QStringList patterns;
    QSet<QString> seen;
    const auto add = [&](const QString& pattern) {
        if (!seen.contains(pattern)) {
            seen.insert(pattern);
            patterns.append(pattern);
        }
    };
    static const QMimeDatabase db;
    const QList<QMimeType> all = db.allMimeTypes();
    for (const ContentType& type : types) {
        // One catch-all type opens the chooser to any file, so the patterns gathered so far are
        // dropped.
        if (type == ContentType::item() || type == ContentType::data())
            return {};
        for (const QMimeType& mime : all) {
            if (!ContentType(mime.name()).conforms(type))
                continue;
            for (const QString& glob : mime.globPatterns()) {
                add(glob);
                // Only plain suffix globs get an upper-case twin: "*.mp4" also adds "*.MP4".
                if (glob.startsWith(QLatin1String("*.")))
                    add(glob.toUpper());
            }
        }
    }
    if (patterns.isEmpty())
        return {};
    // The kinds people drop most come first; the database's order follows.
    static const QStringList common{
        QStringLiteral("mp4"),  QStringLiteral("mov"), QStringLiteral("m4v"),  QStringLiteral("mkv"),
        QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("m4a"),  QStringLiteral("mp3"),
        QStringLiteral("wav"),  QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("ogg"),
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"),
        QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("tiff"), QStringLiteral("pdf")};
    QStringList ordered;
    for (const QString& extension : common) {
        const QString lower = QStringLiteral("*.") + extension;
        if (seen.contains(lower))
            ordered << lower << lower.toUpper();
    }
    for (const QString& pattern : patterns)
        if (!ordered.contains(pattern))
            ordered << pattern;
    return {localized(fileDialogFilterName(types)) + QStringLiteral(" (") + ordered.join(QLatin1Char(' '))
            + QLatin1Char(')')};
}

QString fileDialogFilterName(const QList<ContentType>& types)
{
    bool movie = false;
    bool audio = false;
    bool image = false;
    bool pdf = false;
    bool other = false;
    for (const ContentType& type : types) {
        if (type.conforms(ContentType::movie()))
            movie = true;
        else if (type.conforms(ContentType::audio()))
            audio = true;
        else if (type.conforms(ContentType::image()))
            image = true;
        else if (type.conforms(ContentType::pdf()))
            pdf = true;
        else
            other = true;
    }
    // Video and audio count as one family: movie with audio gives 1 and goes on, while image with
    // PDF gives 2 and an empty list gives 0, and both of those get the general name.
    if (other || int(movie || audio) + int(image) + int(pdf) != 1)
        return BRIMORA_TEXT("Supported files");
    if (movie)
        return audio ? BRIMORA_TEXT("Videos and audio") : BRIMORA_TEXT("Videos");
    if (audio)
        return BRIMORA_TEXT("Audio");
    return image ? BRIMORA_TEXT("Images") : BRIMORA_TEXT("PDF documents");
}
