#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// brimora://route?tool=<id>&manifest=<request>… (also the older "velmarin" scheme).
struct DeepLinkRoute {
    std::optional<QString> toolID;
    QStringList manifestNames;

    friend bool operator==(const DeepLinkRoute&, const DeepLinkRoute&) = default;
};

// Nothing for another scheme or host, for a tool id that no registered tool has,
// or for a link that names neither a tool nor a request.
std::optional<DeepLinkRoute> parseDeepLink(const QUrl& url, const QSet<QString>& knownToolIDs);
