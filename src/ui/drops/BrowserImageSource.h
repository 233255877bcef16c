#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The image a web-page drag means: bytes from a data URI, or an address to fetch.
class BrowserImageSource {
public:
    struct DataURI {
        QString fileExtension;
        QByteArray data;
        friend bool operator==(const DataURI&, const DataURI&) = default;
    };
    struct RemoteURL {
        QUrl url;
        std::optional<QString> suggestedName;
        friend bool operator==(const RemoteURL&, const RemoteURL&) = default;
    };

    static BrowserImageSource dataURI(QString fileExtension, QByteArray data);
    static BrowserImageSource remoteURL(QUrl url, std::optional<QString> suggestedName);

    // The image in the drag's HTML (never from a text selection), else the URL string.
    static std::optional<BrowserImageSource> from(const std::optional<QString>& html,
                                                  const std::optional<QString>& urlString,
                                                  const std::optional<QString>& suggestedName);
    // The first <img> tag's src, data-src or first srcset address.
    static std::optional<BrowserImageSource> fromImageTag(const QString& html,
                                                          const std::optional<QString>& suggestedName);
    // A base64 data URI of an image type in the MIME table.
    static std::optional<BrowserImageSource> fromDataURI(const QString& text);

    const DataURI* asDataURI() const { return std::get_if<DataURI>(&value_); }
    const RemoteURL* asRemoteURL() const { return std::get_if<RemoteURL>(&value_); }

    friend bool operator==(const BrowserImageSource&, const BrowserImageSource&) = default;

private:
    explicit BrowserImageSource(std::variant<DataURI, RemoteURL> value) : value_(std::move(value)) {}
    std::variant<DataURI, RemoteURL> value_;
};
