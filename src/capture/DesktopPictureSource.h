#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// One screen whose desktop picture a cover wants.
struct DesktopPictureRequest {
    // QScreen::name(), the output name (Xfce keys its pictures by it).
    QString screenName;
    // Where the screen's pixels lie on the root window.
    QRect deviceGeometry;
    // The picture's longer side is at most this.
    int maxPixelSize = 640;
};

// Where the desktop-icon covers get a screen's desktop picture. Called off the
// GUI thread; a null image means none (the cover keeps its gradient).
class DesktopPictureSource {
public:
    virtual ~DesktopPictureSource() = default;
    virtual QImage picture(const DesktopPictureRequest& request) = 0;
};
