#pragma once

#include "framework/jobs/JobEngineFixture.h"
#include "framework/movie/MovieFixtures.h"

#include <QUrl>

#include <functional>
#include <stop_token>

// Converter runs over the test home: inputs in its Pictures folder, outputs beside them.
class ConverterFixture : public JobEngineFixture {
protected:
    QString picture(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    QStringList files() const { return MovieFixtures::entries(pictures()); }

    JobContext context(std::function<void(double)> onProgress = {}, std::stop_token stop = {}) const
    {
        JobContext c = workContext(std::move(stop));
        c.onProgress = std::move(onProgress);
        return c;
    }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }
};
