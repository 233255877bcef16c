/*
 * Lists the picture files found in a set of folders, treating a folder with contents/images inside
 * as one item with several sizes. listPictures gathers candidates from all folders, asks
 * packagePicture for the best file of each package, sorts the lot by name and then removes files
 * reached twice. Nothing is cached between calls except the compiled name pattern.
 */
#include "screenshot/capture/WallpaperLibraryScan.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

struct Candidate {
    // The full file or folder name, extension included, while the entry's own name has the
    // extension removed for files.
    QString sortKey;
    WallpaperLibraryScan::Entry entry;
};

bool isPicture(const QFileInfo& info)
{
    return info.isFile() && WallpaperLibraryScan::pictureExtensions().contains(info.suffix().toLower());
}

// The size must open the name and be followed by a dot: "1920x1080.jpg" matches,
// "sea-1920x1080.jpg" does not. Five digits at most keep toInt from overflowing.
std::optional<QSize> sizeInName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})\\."));
    const auto match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

std::optional<QString> packagePicture(const QString& folder, const QSize& screenPixels)
{
    const QDir images(folder + QStringLiteral("/contents/images"));
    if (!images.exists())
        return std::nullopt;
    QStringList names;
    for (const QFileInfo& info : images.entryInfoList(QDir::Files, QDir::NoSort)) {
        if (isPicture(info))
            names.append(info.fileName());
    }
    const QString chosen = WallpaperLibraryScan::nearestPackageImage(names, screenPixels);
    if (chosen.isEmpty())
        return std::nullopt;
    return images.filePath(chosen);
}

} // namespace

namespace WallpaperLibraryScan {

QStringList pictureExtensions()
{
    return {QStringLiteral("heic"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("svg")};
}

bool codePointLess(const QString& a, const QString& b)
{
    // Composing first makes an accented letter equal to the same letter followed by a combining
    // accent. Comparing UCS-4 rather than UTF-16 keeps characters beyond the basic plane after all
    // others, where surrogates would sort them before some.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

QString nearestPackageImage(const QStringList& fileNames, const QSize& screenPixels)
{
    QStringList sorted = fileNames;
    // Sorting makes the answer independent of the directory's order: the strict comparison below
    // keeps the first name on a tie.
    std::sort(sorted.begin(), sorted.end(), codePointLess);
    QString best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QString& name : std::as_const(sorted)) {
        const auto size = sizeInName(name);
        if (!size)
            continue;
        // Width and height differences are added. On a 1920 × 1080 screen, 1366x768 is 554 + 312 =
        // 866 away and 2560x1440 is 640 + 360 = 1000, so the smaller picture wins.
        const qint64 distance = qAbs(qint64(size->width()) - screenPixels.width())
                                + qAbs(qint64(size->height()) - screenPixels.height());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    if (best.isEmpty() && !sorted.isEmpty())
        return sorted.first();
    return best;
}

QList<Entry> listPictures(const QStringList& folders, const QSize& screenPixels)
{
    QList<Candidate> candidates;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const auto infos = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& info : infos) {
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            if (info.isDir()) {
                // A folder without a usable contents/images yields nothing and is skipped.
                if (const auto picture = packagePicture(info.absoluteFilePath(), screenPixels))
                    candidates.append({info.fileName(), {info.fileName(), *picture}});
            } else if (isPicture(info)) {
                candidates.append({info.fileName(), {info.completeBaseName(), info.absoluteFilePath()}});
            }
        }
    }
    // Stable, so equal names keep the order in which the folders were given.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return codePointLess(a.sortKey, b.sortKey); });
    QList<Entry> entries;
    QSet<QString> seen;
    for (const Candidate& candidate : std::as_const(candidates)) {
        // A dangling link resolves to nothing and is left out.
        const QString resolved = QFileInfo(candidate.entry.path).canonicalFilePath();
        if (resolved.isEmpty() || seen.contains(resolved))
            continue;
        // Two links to one file share a resolved path; the one sorted first gives the item its
        // name.
        seen.insert(resolved);
        entries.append({candidate.entry.name, resolved});
    }
    return entries;
}

} // namespace WallpaperLibraryScan
