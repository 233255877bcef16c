// Quick-action records, the memory of the last one per file category, and the
// way back to the Studio after a run.
#include "tools/dropshelf/DropShelfFixture.h"

#include "tools/dropshelf/QuickDropRepeatMemory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropRepeatMemoryTestFile {

namespace {

// Same key the memory falls back on when none is given, so the tests read and seed exactly the
// value it uses.
const QString key = QuickDropRepeatMemory::defaultStorageKey;

// A missing or unparsable value gives a null document, whose object() is empty, so a write that
// did not happen shows up as absent keys.
QJsonObject stored(SettingsStore& store) { return QJsonDocument::fromJson(store.dataValue(key)).object(); }

// Builds the expected date from a stored recordedAt, which counts seconds from the start of 2001
// in UTC. The cast to whole milliseconds drops anything finer: 86400.5 becomes 86,400,500 ms, half
// a second into 2 January 2001.
QDateTime secondsAfter2001(double seconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

} // namespace

TEST(QuickDropPresetRecord, KindsCarryTheirCategoryToolAndTexts)
{
    // A new kind has to raise this number as well as join the list.
    ASSERT_EQ(allQuickDropPresetKinds().size(), 38);
    // The text is what goes into the stored JSON, so it must lead back to its own kind. Two kinds
    // sharing one text would fail here, because at least one of them would come back as the other.
    for (QuickDropPresetKind kind : allQuickDropPresetKinds())
        EXPECT_EQ(quickDropPresetKindFromString(toString(kind)), kind) << toString(kind).toStdString();
    // Matching is case-sensitive: the real text ends in "WebP", and "Image" is not "image". An
    // unknown text gives nullopt instead of a default.
    EXPECT_EQ(quickDropPresetKindFromString(QStringLiteral("imageConvertWebp")), std::nullopt);
    EXPECT_EQ(quickDropFileCategoryFromString(QStringLiteral("Image")), std::nullopt);
    EXPECT_EQ(quickDropFileCategoryFromString(QStringLiteral("pdfOrImage")), QuickDropFileCategory::pdfOrImage);

    const auto& ocr = attributes(QuickDropPresetKind::imageOCRCopy);
    EXPECT_EQ(ocr.toolID, QStringLiteral("images.screenshot"));
    EXPECT_EQ(ocr.subtitleKey, QStringLiteral("On-device OCR · VI + EN"));
    // Category follows the files that go in, not the tool that runs: this kind takes images yet
    // names a sub-tab of the PDF tool.
    const auto& a4 = attributes(QuickDropPresetKind::imagesToPDFA4);
    EXPECT_EQ(a4.category, QuickDropFileCategory::image);
    EXPECT_EQ(a4.pdfSubtabRaw, QStringLiteral("Images → PDF"));
    EXPECT_EQ(attributes(QuickDropPresetKind::audioExtractTXT).category, QuickDropFileCategory::audio);
    EXPECT_EQ(attributes(QuickDropPresetKind::pdfSplitAll).pdfSubtabRaw, QStringLiteral("Organize & Split"));
}

TEST(QuickDropFileCategory, IsTheKindAllFilesShare)
{
    const ContentType png(QStringLiteral("image/png"));
    const ContentType jpeg(QStringLiteral("image/jpeg"));
    const ContentType pdf = ContentType::pdf();
    const ContentType mp4(QStringLiteral("video/mp4"));
    const ContentType mp3(QStringLiteral("audio/mpeg"));
    // No files, or kinds that do not combine, give nullopt. PDF and image are the one mixture with
    // a category of its own; two PDFs and a PNG are pdfOrImage, while images alone stay image.
    // Repeated types change nothing.
    const struct {
        QList<ContentType> types;
        std::optional<QuickDropFileCategory> category;
    } cases[] = {
        {{}, std::nullopt},
        {{png, jpeg}, QuickDropFileCategory::image},
        {{png, mp4}, std::nullopt},
        {{pdf}, QuickDropFileCategory::pdf},
        {{pdf, pdf, png}, QuickDropFileCategory::pdfOrImage},
        {{mp4}, QuickDropFileCategory::video},
        {{mp3, mp3}, QuickDropFileCategory::audio},
        {{pdf, mp3}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyQuickDropFiles(c.types), c.category) << c.types.size();
}

TEST(QuickDropRepeatMemory, StoresOneRecordPerCategoryAsJSON)
{
    DropShelfFixture fixture;
    QuickDropRepeatMemory memory(fixture.store);
    // The half second shows that fractions survive storage, and a double holds it exactly, so the
    // comparisons below need no tolerance.
    const QDateTime day2 = secondsAfter2001(86400.5);
    memory.remember(QuickDropPresetRecord::make(QuickDropPresetKind::imagesToPDFA4, day2));
    // The explicit category overrides the one the kind would bring, and the record is filed under
    // it: a merge of mixed files must not take the place of a merge of plain PDFs.
    memory.remember(QuickDropPresetRecord::make(QuickDropPresetKind::pdfMerge, QuickDropFileCategory::pdfOrImage, day2));

    QJsonObject image = stored(fixture.store).value(QStringLiteral("image")).toObject();
    EXPECT_EQ(image.value(QStringLiteral("kind")).toString(), QStringLiteral("imagesToPDFA4"));
    EXPECT_EQ(image.value(QStringLiteral("category")).toString(), QStringLiteral("image"));
    EXPECT_EQ(image.value(QStringLiteral("recordedAt")).toDouble(), 86400.5);
    EXPECT_EQ(image.value(QStringLiteral("pdfSubtabRaw")).toString(), QStringLiteral("Images → PDF"));
    EXPECT_EQ(image.value(QStringLiteral("toolID")).toString(), QStringLiteral("files.pdf-studio"));

    // The last run of a category replaces the one before; a conversion has no sub-tab.
    memory.remember(QuickDropPresetRecord::make(QuickDropPresetKind::imageConvertWebP, day2));
    image = stored(fixture.store).value(QStringLiteral("image")).toObject();
    EXPECT_EQ(image.value(QStringLiteral("kind")).toString(), QStringLiteral("imageConvertWebP"));
    EXPECT_FALSE(image.contains(QStringLiteral("pdfSubtabRaw")));
    // QJsonObject returns its keys sorted, so this order does not depend on which record was
    // remembered first. Still two keys after three runs, as the second image run took over the
    // first one's entry.
    EXPECT_EQ(stored(fixture.store).keys(), (QStringList{QStringLiteral("image"), QStringLiteral("pdfOrImage")}));

    // A fresh memory reads back what was stored.
    const QuickDropRepeatMemory reread(fixture.store);
    EXPECT_EQ(reread.cache(), memory.cache());
    EXPECT_EQ(reread.preset(QuickDropFileCategory::image, 1)->recordedAt, day2);
    EXPECT_EQ(reread.preset(QuickDropFileCategory::image, 1)->pdfSubtabRaw, std::nullopt);
}

TEST(QuickDropRepeatMemory, AMergeIsOfferedOnlyForSeveralFiles)
{
    DropShelfFixture fixture;
    QuickDropRepeatMemory memory(fixture.store);
    // Without an explicit category the merge lands under pdf, where the next lines look for it.
    memory.remember(QuickDropPresetRecord::make(QuickDropPresetKind::pdfMerge, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(memory.preset(QuickDropFileCategory::pdf, 2).has_value());
    // The file count decides here: the same record that was offered for two files is held back for
    // one.
    EXPECT_FALSE(memory.preset(QuickDropFileCategory::pdf, 1).has_value());
    EXPECT_FALSE(memory.preset(QuickDropFileCategory::video, 2).has_value());
}

TEST(QuickDropRepeatMemory, ADamagedValueStartsEmptyAndStaysUntilTheNextRun)
{
    const QJsonObject good = QuickDropPresetRecord::make(QuickDropPresetKind::pdfSplitAll, {}).toJson();
    QJsonObject badKind = good;
    badKind.insert(QStringLiteral("kind"), QStringLiteral("imageConvertWebp"));
    QJsonObject missingSymbol = good;
    missingSymbol.remove(QStringLiteral("symbol"));
    QJsonObject dateAsText = good;
    dateAsText.insert(QStringLiteral("recordedAt"), QStringLiteral("yesterday"));
    // Four kinds of damage: an unknown kind next to a good record, a missing field, a date of the
    // wrong type, and JSON cut off midway. The first one shows that a single bad record discards
    // the good ones with it.
    const QByteArray values[] = {
        QJsonDocument(QJsonObject{{QStringLiteral("pdf"), good}, {QStringLiteral("image"), badKind}}).toJson(),
        QJsonDocument(QJsonObject{{QStringLiteral("pdf"), missingSymbol}}).toJson(),
        QJsonDocument(QJsonObject{{QStringLiteral("pdf"), dateAsText}}).toJson(),
        "{\"pdf\": {",
    };
    for (const QByteArray& value : values) {
        DropShelfFixture fixture;
        fixture.store.setData(key, value);
        QuickDropRepeatMemory memory(fixture.store);
        EXPECT_TRUE(memory.cache().isEmpty()) << value.toStdString();
        // Loading must not write: the damaged bytes stay as they were until something is
        // remembered.
        EXPECT_EQ(fixture.store.dataValue(key), value);
        memory.remember(QuickDropPresetRecord::make(QuickDropPresetKind::videoToGIF, {}));
        // The next run replaces the damaged value entirely. In the first case even the readable
        // pdf record is gone, since the new value is written from the empty cache.
        EXPECT_EQ(stored(fixture.store).keys(), QStringList{QStringLiteral("video")});
    }
    // An unknown key is ignored.
    QJsonObject extra = good;
    extra.insert(QStringLiteral("note"), 3);
    EXPECT_TRUE(QuickDropPresetRecord::fromJson(extra).has_value());
}

TEST(QuickDropRepeatMemory, OpeningARunInTheStudioTakesTheFilesItsToolWants)
{
    DropShelfFixture fixture;
    ScreenDropShelfController shelf(fixture.services());
    const QUrl a = fixture.pdf(QStringLiteral("a.pdf"));
    const QUrl b = fixture.pdf(QStringLiteral("b.pdf"));
    const QUrl notes = fixture.file(QStringLiteral("notes.txt"), "text");
    const QUrl clip = fixture.file(QStringLiteral("talk.m4a"), "audio");
    // The clip is left out on purpose: when it turns up in the expected files, it can only have
    // come from toolInputs.
    const QList<QUrl> dropped = {a, b, notes};
    // One row is a run: its kind, the inputs it used, then the tool, files and sub-tab expected in
    // the Studio. The text file tells the choices apart: OCR gets just the two PDFs, a merge gets
    // all three dropped files. The GIF row follows the subtitles row on the same tool, so its
    // empty sub-tab also proves that the earlier one does not linger.
    const struct {
        QuickDropPresetKind kind;
        QList<QUrl> pdfInputs;
        QList<QUrl> toolInputs;
        QString tool;
        QList<QUrl> files;
        QString subtab;
    } cases[] = {
        {QuickDropPresetKind::pdfOCRExtractCopy, {a, b}, {}, QStringLiteral("files.pdf-studio"), {a, b},
         QStringLiteral("Text & OCR AI")},
        {QuickDropPresetKind::pdfMerge, {a, b}, {}, QStringLiteral("files.pdf-studio"), dropped,
         QStringLiteral("Merge PDF")},
        // No PDF among them: every dropped file goes.
        {QuickDropPresetKind::pdfCompressHigh, {}, {}, QStringLiteral("files.pdf-studio"), dropped,
         QStringLiteral("Compress PDF")},
        {QuickDropPresetKind::audioGenerateVTT, {}, {clip}, QStringLiteral("video.convert-video"), {clip},
         QStringLiteral("subtitles")},
        {QuickDropPresetKind::videoToGIF, {}, {clip}, QStringLiteral("video.convert-video"), {clip}, QString()},
    };
    int opens = 0;
    for (const auto& c : cases) {
        // The shelf is put on screen for each case, otherwise the check that opening hides it
        // would pass without anything being hidden.
        shelf.placement().show(ShelfStage::running({}), false);
        shelf.studioOpener().openPresetInStudio(QuickDropPresetRecord::make(c.kind, {}), dropped, c.pdfInputs, c.toolInputs);
        EXPECT_FALSE(shelf.placement().isVisible());
        EXPECT_EQ(fixture.nav.selection(), SidebarSelection::tool(c.tool)) << toString(c.kind).toStdString();
        EXPECT_EQ(fixture.nav.initialFilesByTool().value(c.tool), c.files) << toString(c.kind).toStdString();
        EXPECT_EQ(fixture.nav.preferredSubtabByTool().value(c.tool), c.subtab);
        // The count runs across the cases, so each run must open the window exactly once.
        EXPECT_EQ(fixture.windowOpens, ++opens);
    }
}

} // namespace QuickDropRepeatMemoryTestFile
