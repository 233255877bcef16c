/*
 * Names and hashes job outputs, cuts long texts to a limit, and collects the URLs, texts and notes
 * of a list. Text length is measured in grapheme clusters rather than UTF-16 units, so a cut
 * doesn't split a visible character. The list functions build new lists and leave their input as
 * it was.
 */
#include "framework/jobs/Artifact.h"

#include <QHash>
#include <QTextBoundaryFinder>

QString toString(ArtifactKind kind)
{
    switch (kind) {
    case ArtifactKind::file: return QStringLiteral("file");
    case ArtifactKind::image: return QStringLiteral("image");
    case ArtifactKind::video: return QStringLiteral("video");
    case ArtifactKind::text: return QStringLiteral("text");
    }
    return QStringLiteral("file");
}

std::optional<ArtifactKind> artifactKindFromString(const QString& text)
{
    // Compares against toString(), so both directions share one set of names; a new kind must join
    // this list to be recognized.
    for (ArtifactKind kind : {ArtifactKind::file, ArtifactKind::image, ArtifactKind::video, ArtifactKind::text}) {
        if (toString(kind) == text)
            return kind;
    }
    return std::nullopt;
}

size_t qHash(const Artifact& artifact, size_t seed)
{
    // Equal artifacts must hash alike, which these fields ensure. An absent optional hashes like
    // an empty value and fullText is left out; that can only cause collisions, which operator==
    // settles.
    return qHashMulti(seed, artifact.id, int(artifact.kind), artifact.url.value_or(QUrl()),
                      artifact.text.value_or(QString()), artifact.note.value_or(QString()),
                      artifact.contentType ? artifact.contentType->name() : QString(), artifact.textTruncated);
}

namespace {

// Where the first `count` characters end, in UTF-16 units; the text's length
// when it has no more than `count` characters.
qsizetype prefixEnd(const QString& text, qsizetype count)
{
    // Every character takes at least one UTF-16 unit.
    if (text.size() <= count)
        return text.size();
    // More units than `count` needn't mean more characters. With a count of 8000, a text of 5000
    // emoji at two units each has 10000 units but 5000 characters, so the walk runs out of
    // boundaries and the full length is returned.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        end = finder.toNextBoundary();
        if (end < 0)
            return text.size();
    }
    return end;
}

std::optional<Artifact> cutText(const Artifact& artifact)
{
    if (!artifact.text)
        return std::nullopt;
    const qsizetype end = prefixEnd(*artifact.text, Artifact::maxTextLength);
    // A text of exactly maxTextLength characters ends at its own size, so it counts as uncut.
    if (end >= artifact.text->size())
        return std::nullopt;
    Artifact cut = artifact;
    cut.id = QUuid::createUuid();
    // A whole text kept by an earlier cut stays, rather than being replaced by the current text,
    // which may already be shortened.
    if (!cut.fullText)
        cut.fullText = *artifact.text;
    cut.text = artifact.text->left(end);
    cut.textTruncated = true;
    return cut;
}

} // namespace

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary found closes one cluster. An empty text has none and counts 0.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QList<Artifact> truncateArtifactTexts(const QList<Artifact>& artifacts)
{
    QList<Artifact> result;
    result.reserve(artifacts.size());
    for (const Artifact& artifact : artifacts)
        result.append(cutText(artifact).value_or(artifact));
    return result;
}

QList<Artifact> dropFullArtifactTexts(const QList<Artifact>& artifacts)
{
    // Cutting comes first because it stores the whole text in fullText; the loop below then drops
    // those fresh copies together with the older ones.
    QList<Artifact> result = truncateArtifactTexts(artifacts);
    for (Artifact& artifact : result)
        artifact.fullText.reset();
    return result;
}

QList<QUrl> artifactFileURLs(const QList<Artifact>& artifacts)
{
    QList<QUrl> urls;
    for (const Artifact& artifact : artifacts) {
        if (artifact.url)
            urls.append(*artifact.url);
    }
    return urls;
}

QStringList artifactTexts(const QList<Artifact>& artifacts)
{
    QStringList texts;
    for (const Artifact& artifact : artifacts) {
        if (artifact.text)
            texts.append(*artifact.text);
    }
    return texts;
}

QStringList artifactNotes(const QList<Artifact>& artifacts)
{
    QStringList notes;
    for (const Artifact& artifact : artifacts) {
        if (artifact.note)
            notes.append(*artifact.note);
    }
    return notes;
}
