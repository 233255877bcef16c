/*
 * Makes an icon from an SVG file and renders the application's window icon to an image.
 * applicationIcon() checks and parses the file once, then hands it to an icon engine that draws it
 * at whatever size is requested. appIconImage() works from the window icon set on QGuiApplication
 * and draws a lettered tile when there is none.
 */
#include "ui/controls/AppIconImage.h"

#include "services/theme/StudioTextStyle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace {

// Drawn when a size is asked for: no icon engine plugin is loaded, and a start
// that stays in the tray draws nothing.
class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> svg) : svg_(std::move(svg)) {}

    // Mode and state are ignored, so a disabled or selected icon looks like a normal one.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override { svg_->render(painter, rect); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would show wherever the SVG draws nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        paint(&painter, image.rect(), mode, state);
        // The painter must let go of the image before it is moved away.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    // The copy shares the parsed SVG, so copying an icon does not read the file again.
    QIconEngine* clone() const override { return new SvgIconEngine(svg_); }
    QString key() const override { return QStringLiteral("BrimoraSvgIcon"); }

private:
    std::shared_ptr<QSvgRenderer> svg_;
};

} // namespace

QIcon applicationIcon(const QString& svgPath)
{
    if (!QFileInfo(svgPath).isFile())
        return {};
    auto svg = std::make_shared<QSvgRenderer>(svgPath);
    // A file that exists but does not parse as SVG ends here, giving a null icon the caller can
    // test for.
    if (!svg->isValid())
        return {};
    // QIcon takes ownership of the engine.
    return QIcon(new SvgIconEngine(std::move(svg)));
}

QIcon applicationIcon()
{
    // applicationDirPath() needs an application object.
    if (!QCoreApplication::instance())
        return {};
    return applicationIcon(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/icons/hicolor/scalable/apps/brimora.svg"));
}

QImage appIconImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        icon.paint(&p, image.rect());
        return image;
    }
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, QColor(59, 130, 247));
    fill.setColorAt(1, QColor(43, 108, 224));
    p.fillRect(image.rect(), fill);
    // The letter's size follows the image: 0.62 * 100 = 62 for a side of 100.
    QFont letter = studioCustomFont(side * 0.62, QFont::Bold, StudioFontDesign::standard, false, 1.0);
    p.setFont(letter);
    p.setPen(Qt::white);
    p.drawText(QRectF(image.rect()), Qt::AlignCenter, QStringLiteral("B"));
    return image;
}
