#include "tools/network/NetworkSpeedStatusView.h"

#include "services/theme/StudioTextStyle.h"
#include "tools/network/NetworkStatusDrawing.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class StatusIconEngine : public QIconEngine {
public:
    StatusIconEngine(NetworkSpeedStatusView view, bool isDark) : view_(std::move(view)), isDark_(isDark) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        view_.draw(*painter, rect, isDark_);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new StatusIconEngine(view_, isDark_); }
    QString key() const override { return QStringLiteral("NetworkSpeedStatus"); }

private:
    NetworkSpeedStatusView view_;
    bool isDark_;
};

} // namespace

bool NetworkSpeedStatusView::update(const QString& uploadText, const QString& downloadText, NetworkColorTheme colorTheme)
{
    if (uploadText == uploadText_ && downloadText == downloadText_ && colorTheme == colorTheme_)
        return false;
    uploadText_ = uploadText;
    downloadText_ = downloadText;
    colorTheme_ = colorTheme;
    return true;
}

const QFont& NetworkSpeedStatusView::statusFont()
{
    static const QFont font = studioCustomFont(9.5, QFont::DemiBold, StudioFontDesign::standard, true, 1.0);
    return font;
}

void NetworkSpeedStatusView::draw(QPainter& painter, const QRectF& bounds, bool isDark) const
{
    const auto [upload, download] = statusColors(colorTheme_, isDark);
    const QFontMetricsF metrics(statusFont());
    // Qt reports the descent as a positive distance.
    const NetworkStatusLineRects rects = lineRects(bounds, metrics.ascent(), -metrics.descent());
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(statusFont());
    painter.setClipRect(bounds);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    painter.setPen(upload);
    painter.drawText(rects.upload, flags, uploadText_);
    painter.setPen(download);
    painter.drawText(rects.download, flags, downloadText_);
    painter.restore();
}

QIcon NetworkSpeedStatusView::icon(bool isDark) const { return QIcon(new StatusIconEngine(*this, isDark)); }
