/*
 * Checks the helpers that prepare job results for storing and showing: kind names, the cut of long
 * texts, and the lists of URLs and notes. The cut comes first and keeps the whole text beside the
 * short one; the purge then works on its result.
 */
#include "framework/jobs/Artifact.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ArtifactTestFile {

namespace {
// Sets the other fields besides the text, so a cut that loses one of them fails the comparisons.
Artifact textArtifact(const QString& text)
{
    Artifact artifact;
    artifact.kind = ArtifactKind::text;
    artifact.url = QUrl::fromLocalFile(QStringLiteral("/home/u/scan.txt"));
    artifact.text = text;
    artifact.contentType = ContentType::plainText();
    artifact.note = QStringLiteral("3 pages");
    return artifact;
}
} // namespace

TEST(ArtifactKinds, StoredAsTheirNames)
{
    for (ArtifactKind kind : {ArtifactKind::file, ArtifactKind::image, ArtifactKind::video, ArtifactKind::text})
        EXPECT_EQ(artifactKindFromString(toString(kind)), kind);
    EXPECT_EQ(toString(ArtifactKind::video), QStringLiteral("video"));
    // The lookup is case-sensitive, and an unknown name gives nullopt instead of a default kind.
    EXPECT_EQ(artifactKindFromString(QStringLiteral("Video")), std::nullopt);
    EXPECT_EQ(artifactKindFromString(QString()), std::nullopt);
}

TEST(TruncateArtifactTexts, CutsPast8000CharactersUnderANewIdAndKeepsTheWholeTextBeside)
{
    // 8000 is the longest text kept whole and 8001 the shortest that is cut.
    const Artifact exact = textArtifact(QString(8000, QLatin1Char('a')));
    const Artifact longer = textArtifact(QString(8001, QLatin1Char('b')));
    const Artifact file = [] {
        Artifact a;
        a.url = QUrl::fromLocalFile(QStringLiteral("/home/u/a.png"));
        return a;
    }();
    const QList<Artifact> result = truncateArtifactTexts({exact, longer, file});
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0], exact);
    EXPECT_EQ(result[2], file);

    const Artifact& cut = result[1];
    EXPECT_NE(cut.id, longer.id);
    EXPECT_EQ(cut.text->size(), 8000);
    EXPECT_TRUE(cut.textTruncated);
    EXPECT_EQ(cut.fullText, longer.text);
    EXPECT_EQ(cut.kind, longer.kind);
    EXPECT_EQ(cut.url, longer.url);
    EXPECT_EQ(cut.contentType, longer.contentType);
    EXPECT_EQ(cut.note, longer.note);

    // Cutting again changes nothing, and the purge keeps only the cut text.
    EXPECT_EQ(truncateArtifactTexts(result), result);
    const QList<Artifact> purged = dropFullArtifactTexts(result);
    EXPECT_EQ(purged[1].text, cut.text);
    // The flag outlives the full text, so a purged artifact can still be told from one that was
    // short from the start.
    EXPECT_TRUE(purged[1].textTruncated);
    EXPECT_FALSE(purged[1].fullText.has_value());
}

TEST(TruncateArtifactTexts, CountsWhatAReaderSeesAsOneCharacter)
{
    // "é" written as e + combining accent is two UTF-16 units and one character.
    const QString accented = QStringLiteral("e\u0301");
    // 8000 characters but 16000 UTF-16 units: a limit on QString::size() would cut this text.
    const QString fits = accented.repeated(8000);
    EXPECT_EQ(characterCount(fits), 8000);
    EXPECT_EQ(truncateArtifactTexts({textArtifact(fits)})[0].text, fits);

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, a surrogate pair
    // The cut keeps 16000 of 16002 units and ends between surrogate pairs; counting units would
    // keep only 4000 emoji.
    const QList<Artifact> cut = truncateArtifactTexts({textArtifact(emoji.repeated(8001))});
    EXPECT_EQ(*cut[0].text, emoji.repeated(8000));
}

TEST(ArtifactLists, FileURLsAndNotesInOrder)
{
    Artifact a = textArtifact(QStringLiteral("x"));
    Artifact b;
    b.note = QStringLiteral("Saved 2 KB");
    Artifact c;
    c.url = QUrl::fromLocalFile(QStringLiteral("/home/u/c.pdf"));
    // b has no URL and c no note. Each list skips what is missing, so its positions do not match
    // those of the input.
    EXPECT_EQ(artifactFileURLs({a, b, c}), (QList<QUrl>{*a.url, *c.url}));
    EXPECT_EQ(artifactNotes({a, b, c}), (QStringList{QStringLiteral("3 pages"), QStringLiteral("Saved 2 KB")}));
}

} // namespace ArtifactTestFile
