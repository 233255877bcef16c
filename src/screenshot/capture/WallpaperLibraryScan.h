#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Finding the pictures the wallpaper library offers.
namespace WallpaperLibraryScan {

struct Entry {
    // What the picker shows: a file's name without its extension, or a
    // package's folder name.
    QString name;
    // The picture file, symbolic links resolved.
    QString path;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Lower-case extensions of the picture files offered.
QStringList pictureExtensions();

// a before b by the Unicode code points of their NFC forms (not locale-aware).
bool codePointLess(const QString& a, const QString& b);

// Of a package's image files ("1920x1080.jpg" …), the one whose size is
// nearest the screen's; names without a size count only when none has one.
QString nearestPackageImage(const QStringList& fileNames, const QSize& screenPixels);

// The pictures directly inside the folders (sub-folders are not entered, but
// a folder holding contents/images/ is one package item), hidden files left
// out, sorted by their file (or package) names, each file once.
QList<Entry> listPictures(const QStringList& folders, const QSize& screenPixels);

} // namespace WallpaperLibraryScan
