#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A single http(s) link: at most 2,048 characters once trimmed, no blanks
// inside, with a host.
std::optional<QUrl> webURL(const QString& text);

struct CleanedTrackingLink {
    QString cleaned;
    int strippedCount = 0;
    friend bool operator==(const CleanedTrackingLink&, const CleanedTrackingLink&) = default;
};
// The link without its tracking parameters; none when the text is not a web
// link, is signed, or carries nothing to remove. Kept parameters stay byte for byte.
std::optional<CleanedTrackingLink> cleanedTrackingLink(const QString& text);

// Alibaba, AliExpress, Taobao, Tmall, and any country domain of Lazada and Shopee.
bool isShopHost(const QString& lowercasedHost);
