#include "navigation/FileRouting.h"

#include "framework/FileURLs.h"
#include "framework/ManifestMatching.h"

QList<QUrl> acceptedURLs(const ToolManifest& manifest, const QList<QUrl>& urls)
{
    QList<QUrl> result;
    for (const QUrl& url : urls) {
        const auto type = contentType(url);
        if (type && manifestAccepts(manifest, *type))
            result.append(url);
    }
    return result;
}

QList<QUrl> filesToOpen(const ToolManifest& manifest, const QList<QUrl>& urls)
{
    QList<QUrl> result;
    if (manifest.id == QLatin1String("files.pdf-studio")) {
        for (const QUrl& url : urls) {
            const auto type = contentType(url);
            if (type && (type->conforms(ContentType::pdf()) || type->conforms(ContentType::image())))
                result.append(url);
        }
    } else {
        result = existingFileURLs(urls);
        if (!manifest.accepts.isEmpty())
            result = acceptedURLs(manifest, result);
    }
    return result.isEmpty() ? urls : result;
}

QList<ToolManifest> matchingManifests(const QList<std::shared_ptr<ToolModule>>& modules, const QList<QUrl>& files)
{
    QList<ContentType> types;
    for (const QUrl& url : existingFileURLs(files)) {
        if (const auto type = contentType(url))
            types.append(*type);
    }
    if (types.isEmpty())
        return {};
    QList<ToolManifest> all = toolManifestsAcceptingAll(modules, types);
    return all.isEmpty() ? toolManifestsAcceptingAny(modules, types) : all;
}

bool hasNonIdentifierCharacters(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
            || u == '_' || u == '-';
        if (!ok)
            return true;
    }
    return false;
}
