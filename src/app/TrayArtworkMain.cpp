// A build step: the tray icon's artwork, made from the application icon, in the
// two sizes the program looks for beside it.
//   brimora-tray-artwork ICON.svg FOLDER
#include "shell/entry/StatusItemArtwork.h"

#include <QDir>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.svg FOLDER\n", argv[0]);
        return 2;
    }
    const QString icon = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    const std::pair<int, const char*> sizes[] = {{36, "MenuBarIconTemplate@2x.png"}, {18, "MenuBarIconTemplate.png"}};
    for (const auto& [pixels, name] : sizes) {
        const QImage artwork = renderStatusItemArtwork(icon, pixels);
        if (artwork.isNull()) {
            std::fprintf(stderr, "brimora-tray-artwork: %s has no mark to draw\n", argv[1]);
            return 1;
        }
        QImageWriter writer(folder.filePath(QString::fromLatin1(name)), "png");
        if (!writer.write(artwork)) {
            std::fprintf(stderr, "brimora-tray-artwork: %s: %s\n", qPrintable(writer.fileName()),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
