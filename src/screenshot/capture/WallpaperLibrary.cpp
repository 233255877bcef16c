#include "screenshot/capture/WallpaperLibrary.h"

WallpaperLibrary::WallpaperLibrary(QStringList folders, QObject* parent)
    : QObject(parent), folders_(folders.isEmpty() ? systemFolders() : std::move(folders))
{
}

WallpaperLibrary::~WallpaperLibrary() = default;

WallpaperLibrary& WallpaperLibrary::shared()
{
    static auto* library = new WallpaperLibrary;
    return *library;
}

QStringList WallpaperLibrary::systemFolders()
{
    return {QStringLiteral("/usr/share/backgrounds"), QStringLiteral("/usr/share/wallpapers"),
            QStringLiteral("/usr/share/images/desktop-base")};
}

void WallpaperLibrary::loadIfNeeded() { loaded_ = true; }
