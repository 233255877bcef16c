#include "app/TrayIcon.h"

#include "app/core/AppNavigation.h"
#include "services/localization/LocalizationCenter.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

TrayIcon::TrayIcon(AppNavigation& navigation, QObject* parent) : QObject(parent), navigation_(navigation)
{
    QAction* open = menu_.addAction(QString(), this, [this] { navigation_.showMainWindow(); });
    QAction* quit = menu_.addAction(QString(), qApp, &QCoreApplication::quit);
    bindLocalizedTexts(this, [open, quit] {
        open->setText(localized(QStringLiteral("Open Brimora")));
        quit->setText(localized(QStringLiteral("Quit Brimora")));
    });
    icon_.setIcon(placeholderIcon());
    icon_.setToolTip(QStringLiteral("Brimora"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            navigation_.showMainWindow();
    });
    icon_.show();
}

QIcon TrayIcon::placeholderIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(size * 0.1, size * 0.1, size * 0.8, size * 0.8);
        QPainterPath path;
        path.addRoundedRect(frame, size * 0.2, size * 0.2);
        painter.fillPath(path, QColor(59, 130, 247));
        painter.setPen(QPen(Qt::white, std::max(1.5, size * 0.1)));
        const QPointF c = frame.center();
        const qreal r = size * 0.2;
        painter.drawEllipse(c, r, r);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
