/*
 * Exercises the parts of the PDF engine that turn text into values and values into text, without
 * opening a PDF. Most inputs sit in small tables that a loop feeds to one function, so a new rule
 * usually means a new row. Failures are compared by their full message, which makes the exact
 * wording part of the contract. Only the language test needs state around it: a settings store in
 * a temporary folder and a localization center switched to Vietnamese.
 */
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFRecords.h"

#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFRecordsTestFile {

// Typed page numbers count from 1 and the results from 0. The list keeps the order typed, and a
// repeated page stays only at its first place: "2, 2, 1-3" gives 1, drops the second 2, then adds
// 0 and 2 from the range.
TEST(PDFRecords, PageRangesGiveIndexesInFirstSeenOrder)
{
    const struct {
        QString text;
        qint64 pageCount;
        // A backward range counts down, so "5-3" gives 4, 3, 2. Text that is empty or only
        // whitespace selects every page, and "12" of 12 is the highest number accepted.
        QList<qint64> indexes;
    } cases[] = {
        {"1-3, 5, 8-10", 12, {0, 1, 2, 4, 7, 8, 9}},
        {"5-3", 12, {4, 3, 2}},
        {"2, 2, 1-3", 12, {1, 0, 2}},
        {"", 3, {0, 1, 2}},
        {" \n\t", 2, {0, 1}},
        {" 3 - 5 ", 12, {2, 3, 4}},
        {"+4", 12, {3}},
        {"12", 12, {11}},
    };
    for (const auto& c : cases) {
        const auto indexes = PDFEngine::parsePageRange(c.text, c.pageCount);
        // The parse has to succeed before the next line may dereference it, and the typed text is
        // streamed so a failing row can be told from the others.
        ASSERT_TRUE(indexes) << c.text.toStdString();
        EXPECT_EQ(*indexes, c.indexes) << c.text.toStdString();
    }
}

// One bad piece rejects the whole text, so "1,,2" gives no pages at all. The message repeats the
// input untrimmed: " 1-99 " keeps both its spaces between the quotes.
TEST(PDFRecords, InvalidPageRangesQuoteTheTextAsTyped)
{
    // A page outside 1 to 12 is an error, not clamped. The Arabic-Indic digit shows that only
    // ASCII digits count, "1-+" that a sign needs a digit after it, and the 20-digit number that a
    // value too large for qint64 is rejected.
    for (const QString text : {"0", "13", "1-", "-3", "1--3", "1-3-5", "a", "1,,2", "1,", "3 5", " 1-99 ", ",", "٣",
                               "1-+", "99999999999999999999"}) {
        const auto indexes = PDFEngine::parsePageRange(text, 12);
        ASSERT_FALSE(indexes) << text.toStdString();
        EXPECT_EQ(indexes.error().errorDescription(),
                  QStringLiteral("Invalid page range \"") + text + QStringLiteral("\". Use formats like 1-3, 5, 8-10."));
    }
    // With no pages the text does not matter: the empty text, which otherwise means all pages, and
    // "1" both give the request to add a file, not the invalid-range message.
    for (const QString text : {"", "1"}) {
        const auto empty = PDFEngine::parsePageRange(text, 0);
        ASSERT_FALSE(empty);
        EXPECT_EQ(empty.error().localizedMessage(), QStringLiteral("Add at least one file first."));
    }
}

TEST(PDFRecords, LabelsAreFixedTexts)
{
    EXPECT_EQ(label(PDFPageNumberStyle::numberAndTotal, 3, 12), QStringLiteral("3 / 12"));
    EXPECT_EQ(label(PDFPageNumberStyle::pageOfTotal, 3, 12), QStringLiteral("Page 3 of 12"));
    EXPECT_EQ(label(PDFPageNumberStyle::viPageOfTotal, 3, 12), QStringLiteral("Trang 3 / 12"));
    // Numbers are written without a group separator, so 1234 does not become "1,234".
    EXPECT_EQ(label(PDFPageNumberStyle::numberOnly, 1234, 5000), QStringLiteral("1234"));
}

// Parsing a stored form is case-sensitive and does not trim, and unknown text gives nullopt, not a
// default. Changing one of these strings would make values already stored under it unreadable.
TEST(PDFRecords, StoredFormsMatchWholeTextsExactly)
{
    EXPECT_EQ(pdfPageSizePresetFromString(QStringLiteral("a4")), PDFPageSizePreset::a4);
    EXPECT_EQ(pdfPageSizePresetFromString(QStringLiteral("A4")), std::nullopt);
    EXPECT_EQ(pdfPageSizePresetFromString(QStringLiteral("a4 ")), std::nullopt);
    EXPECT_EQ(pdfOCRModeFromString(QStringLiteral("forceOCR")), PDFOCRMode::forceOCR);
    EXPECT_EQ(allWatermarkColors(), QList<PDFWatermarkColor>({PDFWatermarkColor::gray, PDFWatermarkColor::red,
                                                              PDFWatermarkColor::blue, PDFWatermarkColor::indigo,
                                                              PDFWatermarkColor::black}));
    // Each value must survive the trip to text and back, so a position added to the list without a
    // matching parse fails here.
    for (const PDFWatermarkPosition position : allWatermarkPositions())
        EXPECT_EQ(pdfWatermarkPositionFromString(toString(position)), position);

    QStringList titles;
    for (const PDFStudioTab tab : allPDFStudioTabs()) {
        titles.append(toString(tab));
        EXPECT_EQ(pdfStudioTabFromString(toString(tab)), tab);
    }
    // The tabs are stored under their display titles, in this order. That is why a short form such
    // as "merge" is not recognised below.
    EXPECT_EQ(titles, QStringList({"Merge PDF", "Organize & Split", "Compress PDF", "Protect & Unlock",
                                   "PDF → Images", "Images → PDF", "Watermark & Numbers", "Text & OCR AI"}));
    EXPECT_EQ(pdfStudioTabFromString(QStringLiteral("merge")), std::nullopt);

    EXPECT_EQ(fileExtension(PDFImageExportFormat::jpeg), QStringLiteral("jpeg"));
    EXPECT_EQ(formatName(PDFImageExportFormat::heic), QStringLiteral("HEIC"));
    EXPECT_FALSE(isLossy(PDFImageExportFormat::png));
    EXPECT_FALSE(isLossy(PDFImageExportFormat::tiff));
    EXPECT_TRUE(isLossy(PDFImageExportFormat::heic));
    EXPECT_EQ(renderDPI(PDFCompressionPreset::smallest), 100);
    EXPECT_EQ(jpegQuality(PDFCompressionPreset::balanced), 0.62);
    // A square picture keeps the portrait page; a single extra pixel of width, 301 by 300, turns
    // Letter to 792 by 612. The original preset adds the margin on both sides and counts a zero
    // side as 1: 1 + 2 × 10 = 21 and 50 + 2 × 10 = 70.
    EXPECT_EQ(pageSize(PDFPageSizePreset::a4, QSize(300, 300), 10), QSizeF(595.28, 841.89));
    EXPECT_EQ(pageSize(PDFPageSizePreset::letter, QSize(301, 300), 0), QSizeF(792, 612));
    EXPECT_EQ(pageSize(PDFPageSizePreset::original, QSize(0, 50), 10), QSizeF(21, 70));

    const PDFStampOptions defaults;
    EXPECT_TRUE(defaults.enableWatermark);
    EXPECT_FALSE(defaults.enablePageNumbers);
    EXPECT_EQ(defaults.watermarkText, QStringLiteral("CONFIDENTIAL"));
    PDFStampOptions changed = defaults;
    // Setting one field must be enough to make two option sets unequal, so the comparison has to
    // include the image URL.
    changed.watermarkImageURL = QUrl::fromLocalFile(QStringLiteral("/logo.png"));
    EXPECT_NE(changed, defaults);
}

TEST(PDFRecords, ErrorMessages)
{
    using Case = PDFEngineError::Case;
    // The file name "%d.pdf" shows that a name holding a format sequence reaches the message
    // untouched.
    const struct {
        PDFEngineError error;
        QString message;
    } cases[] = {
        {PDFEngineError::cannotOpen("a.pdf"), "Could not open PDF file: a.pdf"},
        {PDFEngineError::lockedPDF("%d.pdf"), "%d.pdf is password-protected. Unlock it in Protect & Unlock first."},
        {PDFEngineError::writeFailed("Could not save PDF."), "Could not save PDF."},
        {PDFEngineError::pageWriteFailed(7), "Could not write page 7."},
        {PDFEngineError::imageCreateFailed("TIFF"), "Could not create TIFF file."},
        {PDFEngineError::imageEncodeFailed(formatName(PDFImageExportFormat::heic), 7),
         "Could not encode HEIC for page 7."},
        {PDFEngineError::ocrFailed("Recognition stopped."), "Recognition stopped."},
        {PDFEngineError::of(Case::emptyPDF), "This PDF has 0 pages."},
        {PDFEngineError::of(Case::noPagesSelected), "Select at least one page to continue."},
        {PDFEngineError::of(Case::renderFailed), "Could not render PDF page."},
        {PDFEngineError::of(Case::nonASCIIPassword),
         "PDF passwords must use ASCII letters, numbers, or symbols (without accents)."},
        {PDFEngineError::of(Case::wrongPassword), "Incorrect PDF password."},
        {PDFEngineError::of(Case::alreadyUnlocked), "This PDF is not password-protected."},
        {PDFEngineError::of(Case::noStampEnabled), "Enable Watermark or Page Numbers first."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.message);
        // The conversion to a job error must carry the same text, since that is the form other
        // operations return.
        EXPECT_EQ(c.error.jobError().userFacingMessage(), c.message);
    }
}

TEST(PDFRecords, PasswordsAreASCIIOnly)
{
    // Control characters and line breaks count as ASCII. The letter e followed by a combining
    // accent does not pass, because the accent is a character of its own, and é fails although it
    // fits in Latin-1.
    const struct {
        QString text;
        bool nonASCII;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("pa$$ word\r\n"), false},
        {QStringLiteral("  !~{}"), false},
        {QStringLiteral("tab\tand\x01"), false},
        {QStringLiteral("mật"), true},
        {QStringLiteral("e\u0301"), true},
        {QStringLiteral("x\U0001F600"), true},
        {QStringLiteral("caf\u00e9"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFEngine::containsNonASCII(c.text), c.nonASCII) << c.text.toStdString();
}

TEST(PDFRecords, MessagesFollowTheInterfaceLanguage)
{
    // Declared before the store so that it is destroyed after it, keeping the folder in place for
    // as long as the store exists.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Brimora.conf")));
    LocalizationCenter l10n(store, [] { return QStringList{QStringLiteral("en-US")}; });
    // The callback offers only en-US, so the Vietnamese texts below come from this explicit
    // choice.
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(PDFEngineError::lockedPDF(QStringLiteral("a.pdf")).localizedMessage(),
              QStringLiteral("a.pdf được bảo vệ bằng mật khẩu. Hãy mở khóa trong Bảo vệ & Mở khóa trước."));
    // This error carries a whole English sentence, and that sentence itself is what gets
    // translated. Rewording it where it is raised would need the same change in the translations.
    EXPECT_EQ(PDFEngineError::writeFailed(QStringLiteral("Could not save merged PDF.")).localizedMessage(),
              QStringLiteral("Không thể lưu PDF đã gộp."));
    // The English text stays for displays that do not look texts up.
    EXPECT_EQ(PDFEngineError::pageWriteFailed(3).errorDescription(), QStringLiteral("Could not write page 3."));
    EXPECT_EQ(PDFEngineError::pageWriteFailed(3).localizedMessage(), QStringLiteral("Không thể ghi trang 3."));
}

} // namespace PDFRecordsTestFile
