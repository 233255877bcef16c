// Counts and sizes in the texts that show them: English plural forms, the one
// Vietnamese form from the table, and the byte formatter's "0 KB".
#include "framework/ByteCountFormatter.h"
#include "services/localization/CountText.h"
#include "support/ViewServices.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/studio/PDFSharedPieces.h"

#include <gtest/gtest.h>

TEST(CountText, CountsAndSizesReadAsSentences)
{
    ViewServices f;
    const struct {
        AppLanguage language;
        const char* key;
        qint64 count;
        const char* expected;
    } rows[] = {
        {AppLanguage::english, "%n item(s)", 0, "0 items"},
        {AppLanguage::english, "%n item(s)", 1, "1 item"},
        {AppLanguage::english, "%n item(s)", 2, "2 items"},
        {AppLanguage::english, "Convert %n Image(s) to %@", 1, "Convert 1 Image to %@"},
        {AppLanguage::english, "Merge PDF (%n page(s))", 1, "Merge PDF (1 page)"},
        {AppLanguage::english, "%n file(s) ready", 2, "2 files ready"},
        {AppLanguage::vietnamese, "%n item(s)", 0, "0 mục"},
        {AppLanguage::vietnamese, "%n item(s)", 1, "1 mục"},
        {AppLanguage::vietnamese, "%n image(s) queued", 2, "2 ảnh trong hàng chờ"},
        {AppLanguage::vietnamese, "Merge PDF (%n page(s))", 1, "Gộp PDF (1 trang)"},
    };
    for (const auto& row : rows) {
        f.l10n.setLanguage(row.language);
        EXPECT_EQ(countText(f.l10n, QString::fromUtf8(row.key), row.count), QString::fromUtf8(row.expected))
            << row.key << " " << row.count;
    }

    // A PDF's line: its pages and size, 0 … 2 pages, 0 and 1 KB.
    const struct {
        AppLanguage language;
        qint64 pages, bytes;
        const char* expected;
    } files[] = {
        {AppLanguage::english, 1, 0, "1 page  ·  0 KB"},
        {AppLanguage::english, 2, 1000, "2 pages  ·  1 KB"},
        {AppLanguage::english, 0, 1000, "0 pages  ·  1 KB"},
        {AppLanguage::vietnamese, 1, 0, "1 trang  ·  0 KB"},
        {AppLanguage::vietnamese, 2, 1000, "2 trang  ·  1 KB"},
    };
    for (const auto& file : files) {
        f.l10n.setLanguage(file.language);
        PDFFileInfo info;
        info.pageCount = file.pages;
        info.fileSize = file.bytes;
        EXPECT_EQ(PDFStudioPieces::detailText(info, f.l10n), QString::fromUtf8(file.expected));
    }
    EXPECT_EQ(sharedByteCountFormatter().string(0), QStringLiteral("0 KB"));
    // Background lookups read the language of the last refresh: leave it English for later tests.
    f.l10n.setLanguage(AppLanguage::english);
}
