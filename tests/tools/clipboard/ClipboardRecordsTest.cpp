// The history's records: insert budgets and de-duplication, trimming and pin
// order, the JSON form read entry by entry, titles, badges and search.
#include "tools/clipboard/ClipboardHistoryFile.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tools/clipboard/TextLists.h"

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardRecordsTestFile {

namespace {

// One timestamp shared by the entries in these tests, so their dates never decide a result; order
// comes from the position in the list.
const QDateTime now = QDateTime::currentDateTimeUtc();

// Appends the entries directly and not through insert(), so no trimming, de-duplication or budget
// applies while a state is set up. historyOf(1, 2) gives "pin 0", "old 0", "old 1", where a higher
// number among the unpinned means older.
ClipboardHistory historyOf(int pinned, int unpinned)
{
    ClipboardHistory history;
    for (int i = 0; i < pinned; ++i)
        history.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("pin %1").arg(i)),
                                          {}, QStringLiteral("App"), now, true};
    for (int i = 0; i < unpinned; ++i)
        history.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("old %1").arg(i)),
                                          {}, QStringLiteral("App"), now, false};
    return history;
}

// Reduces a history to its texts in stored order, so that a whole order can be compared at once;
// an entry without text shows up as "?".
QStringList texts(const ClipboardHistory& history)
{
    QStringList result;
    for (const ClipboardEntry& entry : history.entries)
        result << (entry.content.asText() ? *entry.content.asText() : QStringLiteral("?"));
    return result;
}

// For JSON that is expected to decode. On failure it records the failing JSON and returns a
// default entry, so the caller never reads from an empty result.
ClipboardEntry decodeOne(const char* json)
{
    auto decoded = ClipboardHistoryFile::decodeEntry(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(decoded.has_value()) << json;
    return decoded.value_or(ClipboardEntry{});
}

} // namespace

TEST(ClipboardHistoryInsert, SizeBudgetForTextAndItsRichForms)
{
    const QByteArray html3m(3'000'000, 'h');
    // The text, the HTML form and the RTF form share 2,097,152 bytes, and text over that is
    // refused. The HTML form is fitted first: 2,097,152 - 1000 - 2,096,000 leaves 152, too little
    // for an RTF form of 500. A form that is dropped uses nothing up, so in the last case the RTF
    // form of 10,000 is kept after the HTML form of 3,000,000 has gone.
    const struct {
        qint64 textBytes;
        qint64 htmlBytes; // -1: no HTML form
        qint64 rtfBytes;
        bool inserted;
        bool keepsHtml;
        bool keepsRtf;
    } cases[] = {
        {2'097'152, 10, 10, true, false, false}, // exactly the budget: the forms no longer fit
        {2'097'153, -1, -1, false, false, false},
        {0, -1, -1, false, false, false},
        {1000, 2'096'000, 500, true, true, false}, // 152 bytes left for the RTF form
        {1000, 2'096'152, 0, true, true, true},
        {10, 3'000'000, 10'000, true, false, true},
    };
    for (const auto& c : cases) {
        ClipboardHistory history;
        TextFormats formats;
        // A negative size leaves the form unset, which is not the same as a size of 0: an empty
        // form is present, and is kept even when no bytes are left.
        if (c.htmlBytes >= 0)
            formats.html = QByteArray(c.htmlBytes, 'h');
        if (c.rtfBytes >= 0)
            formats.rtf = QByteArray(c.rtfBytes, 'r');
        // The letter "a" takes one byte in UTF-8, so the length of the string is also its size in
        // bytes.
        const bool inserted = history.insert(ClipboardContent::text(QString(c.textBytes, QLatin1Char('a'))), formats,
                                             QStringLiteral("App"), now, 100);
        ASSERT_EQ(inserted, c.inserted) << c.textBytes << " " << c.htmlBytes;
        if (!inserted) {
            // A refused insert must leave the history as it was, here empty; with no entry to look
            // at, the checks on the forms are skipped.
            EXPECT_TRUE(history.entries.isEmpty());
            continue;
        }
        // The formats are optional as a whole and so is each form inside, so both levels are
        // tested before the comparison.
        const auto& kept = history.entries.first().formats;
        EXPECT_EQ(kept && kept->html.has_value(), c.keepsHtml) << c.textBytes << " " << c.htmlBytes;
        EXPECT_EQ(kept && kept->rtf.has_value(), c.keepsRtf) << c.textBytes << " " << c.htmlBytes;
    }
    ClipboardHistory history;
    ASSERT_TRUE(history.insert(ClipboardContent::text(QStringLiteral("x")), TextFormats{QByteArray(3'000'000, 'h'), {}},
                               QStringLiteral("App"), now, 100));
    EXPECT_FALSE(history.entries.first().formats.has_value()) << "both forms gone means no formats at all";
    // Contents with nothing in them are refused like empty text: an image without bytes, a file
    // URL without a path, and an image reference with a byte count of 0.
    for (const auto& empty : {ClipboardContent::image({}), ClipboardContent::files({QUrl(QStringLiteral("file:"))}),
                              ClipboardContent::imageRef({QStringLiteral("a.png"), QStringLiteral("a"), 0, {}, {}})})
        EXPECT_FALSE(history.insert(empty, std::nullopt, QStringLiteral("App"), now, 100));
}

TEST(ClipboardHistoryInsert, TrimsTheOldestUnpinnedAndKeepsPinnedFirst)
{
    // Starts exactly at the limit, which counts unpinned entries alone. The insert makes 101 of
    // them, so "old 99" goes and 3 + 100 = 103 entries remain. The new entry goes to the front of
    // the unpinned block, behind the pinned ones.
    ClipboardHistory history = historyOf(3, 100);
    ASSERT_TRUE(history.insert(ClipboardContent::text(QStringLiteral("new")), std::nullopt, QStringLiteral("App"), now, 100));
    ASSERT_EQ(history.entries.size(), 103);
    EXPECT_EQ(texts(history).mid(0, 5),
              strings({"pin 0", "pin 1", "pin 2", "new", "old 0"}));
    EXPECT_EQ(texts(history).last(), QStringLiteral("old 98"));

    // A limit below one keeps one unpinned entry.
    history.trim(0);
    EXPECT_EQ(texts(history), strings({"pin 0", "pin 1", "pin 2", "new"}));
}

TEST(ClipboardHistoryInsert, CopyingAgainReplacesEveryDuplicateAndKeepsTheFirstOnesPin)
{
    ClipboardHistory history = historyOf(1, 2);
    // A copy, because the insert below removes this entry from the list and its id is still needed
    // for the comparison.
    const ClipboardEntry pinned = history.entries[0];
    // Now "pin 0" is in the list twice, pinned at the front and unpinned at the end. Copying it
    // again must remove both and leave a single entry.
    history.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("pin 0")), {},
                                      QStringLiteral("App"), now, false};
    ASSERT_TRUE(history.insert(ClipboardContent::text(QStringLiteral("pin 0")), std::nullopt, QStringLiteral("Other"), now, 100));
    EXPECT_EQ(texts(history), strings({"pin 0", "old 0", "old 1"}));
    EXPECT_TRUE(history.entries[0].isPinned);
    // The replacement is a new entry with its own id and the application of the latest copy; the
    // pin is what it takes over from the old one.
    EXPECT_NE(history.entries[0].id, pinned.id);
    EXPECT_EQ(history.entries[0].application, QStringLiteral("Other"));

    // The first duplicate in array order decides: here it is unpinned.
    ClipboardHistory mixed = historyOf(0, 1);
    // Puts the pinned duplicate behind the unpinned one, so that "the first decides" can be told
    // apart from "a pin on any duplicate is kept".
    mixed.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("old 0")), {},
                                    QStringLiteral("App"), now, true};
    mixed.insert(ClipboardContent::text(QStringLiteral("old 0")), std::nullopt, QStringLiteral("App"), now, 100);
    ASSERT_EQ(mixed.entries.size(), 1);
    EXPECT_FALSE(mixed.entries[0].isPinned);
}

TEST(ClipboardHistoryPins, PinningMovesToTheFrontOfEachBlock)
{
    ClipboardHistory history = historyOf(2, 3);
    // The list is pin 0, pin 1, old 0, old 1, old 2, so index 3 is "old 1". Its id is kept because
    // the index changes once it is pinned.
    const QUuid third = history.entries[3].id;
    history.togglePin(third, 100);
    EXPECT_EQ(texts(history), strings({"old 1", "pin 0", "pin 1", "old 0", "old 2"}));
    history.togglePin(history.entries[2].id, 100); // unpin "pin 1"
    // The order stays as it was: "pin 1" was the last pinned entry, and the front of the unpinned
    // block is that same place. The flag is what changes.
    EXPECT_EQ(texts(history), strings({"old 1", "pin 0", "pin 1", "old 0", "old 2"}));
    EXPECT_FALSE(history.entries[2].isPinned);
    const ClipboardHistory before = history;
    // An id that is not in the history must change nothing, neither the order nor a pin.
    history.togglePin(QUuid::createUuid(), 100);
    EXPECT_EQ(history, before);

    // Unpinning the only pinned entry of a full history drops the oldest unpinned one.
    ClipboardHistory full = historyOf(1, 100);
    // Unpinning adds a 101st unpinned entry, so the toggle has to trim as well. "pin 0" goes to
    // the front of its new block, and the entry that drops out is "old 99" at the end.
    full.togglePin(full.entries[0].id, 100);
    ASSERT_EQ(full.entries.size(), 100);
    EXPECT_EQ(texts(full).first(), QStringLiteral("pin 0"));
    EXPECT_EQ(texts(full).last(), QStringLiteral("old 98"));

    ClipboardHistory onlyPinned = historyOf(2, 0);
    onlyPinned.removeUnpinned();
    EXPECT_EQ(texts(onlyPinned), strings({"pin 0", "pin 1"}));
    // By now "pin 1" has been unpinned, so it is removed with the rest, and "old 1", pinned above,
    // stays.
    history.removeUnpinned();
    EXPECT_EQ(texts(history), strings({"old 1", "pin 0"}));
}

TEST(ClipboardHistoryFile, WrittenAndReadBackEqual)
{
    ClipboardHistory history;
    // Covers the four kinds of content. The raw image passes its length of 6 because the bytes
    // contain a zero, at which a plain C string would end. The image reference has a width but no
    // height, for the check on left-out fields at the end.
    history.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("héllo\nworld")),
                                      TextFormats{QByteArray("<b>x</b>"), QByteArray("{\\rtf1}")}, QStringLiteral("Editor"),
                                      now.addMSecs(-1234), true}
                    << ClipboardEntry{QUuid::createUuid(), ClipboardContent::image(QByteArray("\x89PNG\0\1", 6)), {},
                                      QStringLiteral("Viewer"), now, false}
                    << ClipboardEntry{QUuid::createUuid(),
                                      ClipboardContent::imageRef({QStringLiteral("ab.png"), QStringLiteral("ab"), 42, 200, {}}),
                                      {}, QStringLiteral("Viewer"), now, false}
                    << ClipboardEntry{QUuid::createUuid(),
                                      ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                                               QUrl::fromLocalFile(QStringLiteral("/tmp/ü.pdf"))}),
                                      {}, QStringLiteral("Files"), now, false};
    QTemporaryDir dir;
    // Neither "new" nor "Clipboard" exists yet, so the write has to create both folders.
    const QString path = dir.path() + QStringLiteral("/new/Clipboard/history.json");
    ASSERT_TRUE(ClipboardHistoryFile::write(history, path).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The history can hold private text, so the file is readable and writable by its owner alone
    // and its folder is closed to others. The mask drops the file type bits and leaves the
    // permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.path() + QStringLiteral("/new/Clipboard")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    auto decoded = ClipboardHistoryFile::decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->skipped, 0);
    // Compares whole entries, so ids, dates, pins and formats must all survive the round trip, and
    // dates to the millisecond.
    EXPECT_EQ(decoded->history, history);

    const QJsonObject first = QJsonDocument::fromJson(bytes).object()[QStringLiteral("entries")][0].toObject();
    // The lines from here on pin down the stored form itself, which a round trip alone would not:
    // a change made to both the writer and the reader would still read back equal. Ids are stored
    // in upper case without braces.
    EXPECT_EQ(first[QStringLiteral("id")].toString(), history.entries[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first[QStringLiteral("content")][QStringLiteral("text")][QStringLiteral("_0")].toString(),
              QStringLiteral("héllo\nworld"));
    // Dates are stored as seconds since the start of 2001 in UTC, so the milliseconds between 1970
    // and 2001 are taken off before dividing by 1000. The tolerance of 0.001 allows for
    // floating-point rounding.
    EXPECT_NEAR(first[QStringLiteral("date")].toDouble(),
                (history.entries[0].date.toMSecsSinceEpoch() - 978'307'200'000) / 1000.0, 0.001);
    // The forms are bytes, so they are written as Base64; this string is "<b>x</b>".
    EXPECT_EQ(first[QStringLiteral("formats")][QStringLiteral("html")].toString(), QStringLiteral("PGI+eDwvYj4="));
    // A height that is not set is left out of the object, not written as null.
    EXPECT_FALSE(QJsonDocument::fromJson(bytes).object()[QStringLiteral("entries")][2][QStringLiteral("content")]
                     [QStringLiteral("imageRef")][QStringLiteral("_0")].toObject().contains(QStringLiteral("height")));
}

TEST(ClipboardHistoryFile, EntryFormsThatReadAndThatFail)
{
    // The id, the pin and the formats may be missing: a new id is made, the entry counts as
    // unpinned, and it has no formats. Content, application and date are required, as the failing
    // cases below show.
    const ClipboardEntry bare = decodeOne(R"({"content":{"text":{"_0":"hi"}},"application":"A","date":10.5})");
    EXPECT_FALSE(bare.id.isNull());
    EXPECT_FALSE(bare.isPinned);
    EXPECT_FALSE(bare.formats.has_value());
    // 10.5 seconds after the start of 2001, so fractions of a second are kept.
    EXPECT_EQ(bare.date, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), Qt::UTC));

    // An unknown key next to the content is ignored. The rule of exactly one key applies to the
    // known kinds, so "text" together with "image" fails below.
    const ClipboardEntry withNote = decodeOne(R"({"content":{"text":{"_0":"hi"},"note":1},"application":"A","date":0})");
    EXPECT_EQ(withNote.content, ClipboardContent::text(QStringLiteral("hi")));

    const ClipboardEntry halfSized = decodeOne(
        R"({"content":{"imageRef":{"_0":{"filename":"f.png","sha256":"f","byteCount":3,"width":4}}},"application":"A","date":0})");
    EXPECT_EQ(halfSized.content.asImageRef()->width, 4);
    // The size appears in a title when both width and height are known; with the width alone, the
    // title falls back to the general one.
    EXPECT_EQ(halfSized.content.title(), QStringLiteral("Copied Image"));

    // The message is fixed for content with no known kind or with two. The other cases are a
    // missing application, a missing date, a number in place of text, bad Base64, a malformed id
    // and an invalid URL. An id may be absent, but one that is present has to be valid.
    const struct {
        const char* json;
        const char* message; // empty: any message
    } failing[] = {
        {R"({"content":{"text":{"_0":"a"},"image":{"_0":"YQ=="}},"application":"A","date":0})",
         "Invalid number of keys found, expected one."},
        {R"({"content":{},"application":"A","date":0})", "Invalid number of keys found, expected one."},
        {R"({"content":{"text":{"_0":"a"}},"date":0})", ""},
        {R"({"content":{"text":{"_0":"a"}},"application":"A"})", ""},
        {R"({"content":{"text":{"_0":5}},"application":"A","date":0})", ""},
        {R"({"content":{"image":{"_0":"***"}},"application":"A","date":0})", ""},
        {R"({"id":"not-a-uuid","content":{"text":{"_0":"a"}},"application":"A","date":0})", ""},
        {R"({"content":{"files":{"_0":["::"]}},"application":"A","date":0})", ""},
    };
    for (const auto& c : failing) {
        auto decoded = ClipboardHistoryFile::decodeEntry(QJsonDocument::fromJson(c.json).object());
        ASSERT_FALSE(decoded.has_value()) << c.json;
        // An empty message means that any error will do, so just the failure itself is checked.
        if (*c.message) {
            EXPECT_EQ(decoded.error(), QString::fromUtf8(c.message));
        }
    }

    // One unreadable entry costs only itself.
    auto file = ClipboardHistoryFile::decode(R"({"entries":[{"content":{"text":{"_0":"a"}},"application":"A","date":1},
        {"content":{"text":{"_0":"b"}},"application":"A"},{"content":{"text":{"_0":"c"}},"application":"A","date":2}]})");
    ASSERT_TRUE(file.has_value());
    // The middle entry has no date, so it is counted as skipped, and "a" and "c" keep their order
    // around it.
    EXPECT_EQ(file->skipped, 1);
    EXPECT_EQ(texts(file->history), strings({"a", "c"}));
    // Input that is not JSON, or that has no "entries" list, fails as a whole. That keeps an
    // unreadable file apart from one that merely has no entries.
    EXPECT_FALSE(ClipboardHistoryFile::decode("not json").has_value());
    EXPECT_FALSE(ClipboardHistoryFile::decode(R"({"items":[]})").has_value());
}

TEST(ClipboardContentTitles, TextImagesAndFiles)
{
    const QString prose = QString(200, QLatin1Char('p'));
    // A title is the trimmed text, cut to 120 characters and trimmed again. Leading line breaks
    // therefore do not use up any of the 120, and a cut after 119 letters and one space leaves
    // 119. Line breaks inside the text stay. Characters are counted as the user sees them: a flag
    // takes four UTF-16 units, so cutting at 120 units would keep just 30 flags.
    const struct {
        ClipboardContent content;
        QString title;
    } cases[] = {
        {ClipboardContent::text(QStringLiteral("\n\n\n") + prose), QString(120, QLatin1Char('p'))},
        {ClipboardContent::text(QStringLiteral(" \t\n \u2028")), QString()},
        {ClipboardContent::text(QStringLiteral("  two\nlines  ")), QStringLiteral("two\nlines")},
        {ClipboardContent::text(QString(119, QLatin1Char('x')) + QStringLiteral("  tail")), QString(119, QLatin1Char('x'))},
        // A flag is one character made of two code points; 120 of them make the title.
        {ClipboardContent::text(QString(130, QLatin1Char('.')).replace(QLatin1Char('.'), QStringLiteral("🇻🇳"))),
         QString(120, QLatin1Char('.')).replace(QLatin1Char('.'), QStringLiteral("🇻🇳"))},
        {ClipboardContent::imageRef({QStringLiteral("a.png"), QStringLiteral("a"), 1, 200, 100}), QStringLiteral("Image (200×100)")},
        {ClipboardContent::image(QByteArray("not an image")), QStringLiteral("Copied Image")},
        {ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/x/Q3-Report.pdf"))}), QStringLiteral("Q3-Report.pdf")},
        {ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/x/a.txt")), QUrl::fromLocalFile(QStringLiteral("/y/b"))}),
         QStringLiteral("2 files (a.txt)")},
        {ClipboardContent::files({}), QStringLiteral("0 files ()")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.content.title(), c.title);
        // The localized title must equal the plain one in the language the tests run in.
        EXPECT_EQ(c.content.localizedTitle(), c.title);
    }
}

TEST(ClipboardEntryTexts, BadgesAndSearch)
{
    // Wraps content in an entry with an application name that does not contain the query "report",
    // so a match below comes from the part under test.
    const auto entry = [](ClipboardContent content, std::optional<TextFormats> formats = {}, QString app = QStringLiteral("App")) {
        return ClipboardEntry{QUuid::createUuid(), std::move(content), std::move(formats), std::move(app), now, false};
    };
    // The badges name the rich forms present, HTML before RTF. "Plain" stands for text with
    // neither, so it does not appear beside them.
    EXPECT_EQ(entry(ClipboardContent::text(QStringLiteral("a")), TextFormats{{}, QByteArray("r")}).formatBadges(),
              QStringList{QStringLiteral("RTF")});
    EXPECT_EQ(entry(ClipboardContent::text(QStringLiteral("a")), TextFormats{QByteArray("h"), QByteArray("r")}).formatBadges(),
              (QStringList{QStringLiteral("HTML"), QStringLiteral("RTF")}));
    EXPECT_EQ(entry(ClipboardContent::text(QStringLiteral("a"))).formatBadges(), QStringList{QStringLiteral("Plain")});
    EXPECT_EQ(entry(ClipboardContent::image(QByteArray("x"))).formatBadges(), QStringList{QStringLiteral("PNG")});
    EXPECT_EQ(entry(ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/a")), QUrl::fromLocalFile(QStringLiteral("/b"))}))
                  .formatBadges(),
              QStringList{QStringLiteral("2 Files")});

    const QString query = QStringLiteral("report");
    const auto twoFiles = ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/x/Q3-Report.pdf")),
                                                   QUrl::fromLocalFile(QStringLiteral("/reports/b.txt"))});
    EXPECT_TRUE(entry(twoFiles).matches(query));
    // Here the file name is "b.txt" and the word is found in the folder, so the search covers the
    // path and not just the name.
    EXPECT_TRUE(entry(ClipboardContent::files({QUrl::fromLocalFile(QStringLiteral("/reports/b.txt"))})).matches(query));
    EXPECT_TRUE(entry(ClipboardContent::text(QStringLiteral("x")), {}, QStringLiteral("Reporter")).matches(query));
    // Matching ignores case and finds the word even behind 300 spaces.
    EXPECT_TRUE(entry(ClipboardContent::text(QString(300, QLatin1Char(' ')) + QStringLiteral("REPORT"))).matches(query));
    // The bytes of an image are not searched, even when they happen to spell the query.
    EXPECT_FALSE(entry(ClipboardContent::image(QByteArray("report"))).matches(query));
    // An empty query matches nothing here, whereas the popup shows all entries for a blank search.
    // Code that filters a list therefore has to handle the empty query before it calls matches().
    EXPECT_FALSE(entry(ClipboardContent::text(QStringLiteral("report"))).matches(QString()));
}

TEST(ClipboardTables, FiltersDigestsAndProtectedApps)
{
    // Fixes both the order of the filters and their raw values, so reordering or renaming one
    // shows up here.
    QStringList raw;
    for (ClipboardFilter filter : allClipboardFilters())
        raw << rawValue(filter);
    EXPECT_EQ(raw, strings({"All", "Pinned", "Text", "Images", "Files"}));
    EXPECT_EQ(displayText(ClipboardFilter::files), QStringLiteral("Files"));
    // The well-known SHA-256 digest of "abc", which also fixes the output as lower-case
    // hexadecimal.
    EXPECT_EQ(sha256HexOf("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The size and the first name guard the table against an entry being lost or moved; the two
    // lookups after it check that the list of ids contains the expected values.
    EXPECT_EQ(protectedPasswordManagerApps().size(), 6);
    EXPECT_EQ(protectedPasswordManagerApps().first().first, QStringLiteral("1Password"));
    EXPECT_TRUE(protectedPasswordManagerBundleIDs().contains(QStringLiteral("org.keepassxc.KeePassXC")));
    EXPECT_TRUE(protectedPasswordManagerBundleIDs().contains(QStringLiteral("com.dashlane.Dashlane")));
}

} // namespace ClipboardRecordsTestFile
