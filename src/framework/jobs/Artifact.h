#pragma once

#include "framework/ContentType.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// What a job produced; stored in the history under its string name.
enum class ArtifactKind { file, image, video, text };

QString toString(ArtifactKind kind);
std::optional<ArtifactKind> artifactKindFromString(const QString& text);

// One output of a job: a file, a text, or both.
struct Artifact {
    static constexpr qsizetype maxTextLength = 8000;

    QUuid id = QUuid::createUuid();
    ArtifactKind kind = ArtifactKind::file;
    std::optional<QUrl> url;
    std::optional<QString> text;
    std::optional<ContentType> contentType;
    std::optional<QString> note;
    // Set when `text` was cut to maxTextLength characters. Until an aggressive
    // purge drops it, the whole text stays in `fullText`.
    bool textTruncated = false;
    std::optional<QString> fullText;

    friend bool operator==(const Artifact&, const Artifact&) = default;
};
size_t qHash(const Artifact& artifact, size_t seed = 0);

// Number of user-perceived characters (grapheme clusters).
qsizetype characterCount(const QString& text);

// Texts longer than maxTextLength characters are cut to that length under a new
// artifact id and marked as cut, keeping the whole text beside; anything else is
// returned unchanged.
QList<Artifact> truncateArtifactTexts(const QList<Artifact>& artifacts);
// Drops the whole texts kept beside cut ones (and cuts any text still too long).
QList<Artifact> dropFullArtifactTexts(const QList<Artifact>& artifacts);

QList<QUrl> artifactFileURLs(const QList<Artifact>& artifacts);
QStringList artifactTexts(const QList<Artifact>& artifacts);
QStringList artifactNotes(const QList<Artifact>& artifacts);
