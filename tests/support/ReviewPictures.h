#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

// Pictures of views for a person to look at: <build dir>/review/<area>/<name>.
inline QString reviewFolder(const QString& area)
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/") + area).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

inline bool saveReviewPicture(QWidget& view, const QString& area, const QString& name)
{
    return view.grab().toImage().save(reviewFolder(area) + QLatin1Char('/') + name);
}
