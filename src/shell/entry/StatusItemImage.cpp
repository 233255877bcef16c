#include "shell/entry/StatusItemImage.h"

QIcon makeStatusItemTemplateImage(bool darkPanel) { return QIcon(QPixmap::fromImage(drawStatusItemGlyph(darkPanel))); }

QImage drawStatusItemGlyph(bool)
{
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
