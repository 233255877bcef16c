#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The one table from the symbol names the tools use ("xmark",
// "exclamationmark.triangle.fill" …) to what is drawn for them: the desktop
// icon theme's symbolic icon when it has one, else a drawing bundled with
// Brimora. Symbols are monochrome and take the colour they are painted in.
namespace StudioIcons {

struct Entry {
    QString symbol;
    // A freedesktop icon name, looked up in the desktop's icon theme.
    QString themeName;
    // The bundled SVG, a Qt resource path.
    QString resource;
};

const QList<Entry>& table();
std::optional<Entry> entry(const QString& symbol);

// The symbol in colour, side × side device pixels, transparent around it.
// A symbol the table does not know gives a null image.
QImage image(const QString& symbol, int side, const QColor& color, bool preferDesktopTheme = true);

// The images drawn so far are kept for the next ask; once no window shows
// them they can go, and the next ask draws them again.
void releaseCachedImages();
int cachedImageCount();

// Paints the symbol fitted into the square centred in rect; unknown symbols paint nothing.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

} // namespace StudioIcons
