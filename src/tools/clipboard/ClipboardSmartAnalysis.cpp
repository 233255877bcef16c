/*
 * Works out which transformations a clipboard entry offers and computes their results in advance.
 * CachedSmartAnalysis::analysis looks in a shared, mutex-guarded cache by entry id and compares
 * content signatures; on a miss or mismatch, compute runs the detectors over the trimmed text and
 * the result is stored. The free functions below do the JSON, line-unwrapping and casing work.
 * They walk text by code point or grapheme where a single UTF-16 unit could split a character.
 */
#include "tools/clipboard/ClipboardSmartAnalysis.h"

#include "tools/clipboard/ClipboardJsonFormatter.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace {

// The code point at i, stepping i past it; a lone surrogate stands for itself.
char32_t nextCodePoint(QStringView text, qsizetype& i)
{
    // The caller must make sure that i is inside the text. At least one unit is consumed each
    // time, so loops built on this end.
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

constexpr qsizetype jsonByteLimit = 512'000;
constexpr qsizetype unwrapCharacterLimit = 50'000;
constexpr qsizetype caseMenuCharacterLimit = 20'000;

bool containsLetter(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        const QChar::Category category = QChar::category(c);
        // Combining marks count as letters here. Text such as "123-456" has neither and so gets no
        // case menu.
        if (QChar::isLetter(c) || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            return true;
    }
    return false;
}

// Spaces (Unicode space separators) and tabs at both ends removed.
QString strippingSpacesAndTabs(const QString& line)
{
    // Covers the no-break space too, as it is in the same Unicode category. Line breaks are not
    // stripped.
    auto isStripped = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0, end = line.size();
    while (start < end && isStripped(line.at(start)))
        ++start;
    while (end > start && isStripped(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

char32_t firstCodePoint(QStringView text)
{
    qsizetype i = 0;
    return text.isEmpty() ? 0 : nextCodePoint(text, i);
}

// The code point that ends just before position end.
char32_t codePointBefore(QStringView text, qsizetype end)
{
    if (end <= 0)
        return 0;
    const QChar last = text[end - 1];
    // Read backwards, the low half of a pair comes first, so the unit before it decides whether
    // the two form one code point.
    if (last.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2], last);
    return last.unicode();
}

} // namespace

CachedSmartAnalysis::CachedSmartAnalysis(qint64 contentSignature, bool hasActions, bool canShowCaseMenu,
                                         std::optional<CleanedTrackingLink> cleaned, std::optional<QUrl> webURL,
                                         std::optional<ClipboardColorInfo> color,
                                         std::optional<QString> formattedJSON,
                                         std::optional<QString> unwrappedLines)
    : contentSignature(contentSignature), hasActions(hasActions), canShowCaseMenu(canShowCaseMenu),
      cleaned(std::move(cleaned)), webURL(std::move(webURL)), color(color), formattedJSON(std::move(formattedJSON)),
      unwrappedLines(std::move(unwrappedLines))
{
}

qint64 CachedSmartAnalysis::signature(const ClipboardContent& content)
{
    switch (content.kind()) {
    case ClipboardContent::Kind::text:
        // The fixed seed gives equal text the same signature on every call.
        return qint64(qHash(*content.asText(), 0));
    case ClipboardContent::Kind::image:
    case ClipboardContent::Kind::imageRef:
        // The analysis of an image depends on nothing but its being one, so a constant will do.
        // Both image kinds share it, and a change between them keeps the cached result valid.
        return 1;
    case ClipboardContent::Kind::files:
        break;
    }
    return 0;
}

std::shared_ptr<const CachedSmartAnalysis> CachedSmartAnalysis::compute(const ClipboardContent& content)
{
    const qint64 sig = signature(content);
    const QString* text = content.asText();
    if (!text) {
        // Images have actions without any analysis, because their pills depend only on the display
        // state. Files have none.
        const bool isImage = content.kind() != ClipboardContent::Kind::files;
        return std::make_shared<const CachedSmartAnalysis>(sig, isImage, false, std::nullopt, std::nullopt,
                                                           std::nullopt, std::nullopt, std::nullopt);
    }
    const QString trimmed = trimmingBlanks(*text);
    // The leading :: is needed: inside the class, plain webURL would name the data member.
    std::optional<QUrl> url = ::webURL(trimmed);
    std::optional<ClipboardColorInfo> colour = ClipboardColorInfo::parse(trimmed);
    std::optional<CleanedTrackingLink> clean = cleanedTrackingLink(trimmed);
    std::optional<QString> json = prettyPrintedJSON(trimmed);
    std::optional<QString> unwrapped = unwrapHardWrappedLines(trimmed);
    // A colour or a link gets no case menu. The length test comes before the letter scan, so long
    // text is not scanned for letters.
    const bool caseMenu = !colour && !url && hasAtMostCharacters(trimmed, caseMenuCharacterLimit)
                          && containsLetter(trimmed);
    const bool actions = url || colour || json || unwrapped || clean || caseMenu;
    return std::make_shared<const CachedSmartAnalysis>(sig, actions, caseMenu, std::move(clean), std::move(url),
                                                       colour, std::move(json), std::move(unwrapped));
}

std::shared_ptr<const CachedSmartAnalysis> CachedSmartAnalysis::analysis(const ClipboardEntry& entry)
{
    const qint64 sig = signature(entry.content);
    SmartAnalysisCache& cache = smartAnalysisCache();
    // The signature check catches an entry that kept its id while its content changed. The lock is
    // not held during compute, so two threads may both analyse the same entry; the later store
    // simply replaces an equal result.
    if (auto cached = cache.object(entry.id); cached && cached->contentSignature == sig)
        return cached;
    auto fresh = compute(entry.content);
    cache.setObject(entry.id, fresh);
    return fresh;
}

SmartAnalysisCache::SmartAnalysisCache(int countLimit) : cache_(countLimit) {}

std::shared_ptr<const CachedSmartAnalysis> SmartAnalysisCache::object(const QUuid& id)
{
    // A lookup also changes QCache's order of use, so reading needs the lock as much as writing
    // does.
    QMutexLocker lock(&mutex_);
    auto* found = cache_.object(id);
    // Returns a copy of the shared pointer, which keeps the analysis alive for the caller after
    // the cache has dropped it.
    return found ? *found : nullptr;
}

void SmartAnalysisCache::setObject(const QUuid& id, std::shared_ptr<const CachedSmartAnalysis> analysis)
{
    QMutexLocker lock(&mutex_);
    // QCache owns and deletes what it is given, hence the shared pointer on the heap. Each insert
    // has the default cost of 1, which makes the cache's maximum cost a number of entries.
    cache_.insert(id, new std::shared_ptr<const CachedSmartAnalysis>(std::move(analysis)));
}

void SmartAnalysisCache::removeAllObjects()
{
    QMutexLocker lock(&mutex_);
    cache_.clear();
}

int SmartAnalysisCache::count() const
{
    QMutexLocker lock(&mutex_);
    return int(cache_.count());
}

SmartAnalysisCache& smartAnalysisCache()
{
    // Built on first use; C++ guarantees that this happens once even if several threads arrive
    // together.
    static SmartAnalysisCache cache;
    return cache;
}

bool hasAtMostCharacters(const QString& text, qsizetype limit)
{
    // A character is at least one code unit.
    if (text.size() <= limit)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after the start ends one character, and -1 marks the end. With limit 1, "ab"
    // reaches a count of 2 and fails, while a letter plus a combining accent has one boundary and
    // passes.
    while (finder.toNextBoundary() >= 0) {
        if (++count > limit)
            return false;
    }
    return true;
}

std::optional<QString> prettyPrintedJSON(const QString& text)
{
    const QString trimmed = trimmingBlanks(text);
    // Only objects and arrays qualify, so a bare number or quoted string is turned away before any
    // parsing.
    const bool braces = trimmed.startsWith(u'{') && trimmed.endsWith(u'}');
    const bool brackets = trimmed.startsWith(u'[') && trimmed.endsWith(u']');
    if (!braces && !brackets)
        return std::nullopt;
    // A lone surrogate has no UTF-8 form.
    if (!trimmed.isValidUtf16() || trimmed.toUtf8().size() > jsonByteLimit)
        return std::nullopt;
    std::optional<QString> pretty = formatJSONSortingKeys(trimmed);
    if (!pretty || *pretty == trimmed)
        return std::nullopt;
    return pretty;
}

bool isListItemLine(const QString& line)
{
    static const QStringList markers{QStringLiteral("- "), QStringLiteral("* "), QStringLiteral("• "),
                                     QStringLiteral("◦ "), QStringLiteral("▪ "), QStringLiteral("– "),
                                     QStringLiteral("— ")};
    for (const QString& marker : markers)
        if (line.startsWith(marker))
            return true;
    qsizetype i = 0;
    int digits = 0;
    char32_t after = 0;
    bool hasAfter = false;
    // For "12. Milk" this counts two digits, stores "." in after and leaves i at the space, so the
    // line is an item. "12.5" fails on the missing blank and "12345. x" on its five digits.
    while (i < line.size()) {
        const char32_t c = nextCodePoint(line, i);
        if (!QChar::isNumber(c)) {
            after = c;
            hasAfter = true;
            break;
        }
        ++digits;
    }
    // The last condition rejects a line that ends right after the mark, such as "3.", and keeps
    // the read below in range.
    if (digits < 1 || digits > 4 || !hasAfter || (after != U'.' && after != U')') || i >= line.size())
        return false;
    return QChar::isSpace(nextCodePoint(line, i));
}

std::optional<QString> unwrapHardWrappedLines(const QString& text)
{
    QString normalized = text;
    // Pairs go first. If single carriage returns were replaced before them, each "\r\n" would
    // become two breaks and look like a blank line between paragraphs.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QString trimmed = trimmingBlanks(normalized);
    if (!trimmed.contains(u'\n') || !hasAtMostCharacters(trimmed, unwrapCharacterLimit))
        return std::nullopt;
    // Text that can be offered as formatted JSON is not offered for unwrapping as well.
    if (prettyPrintedJSON(trimmed))
        return std::nullopt;
    const QStringList lines = trimmed.split(u'\n');
    int indented = 0;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("    ")) || line.startsWith(u'\t'))
            ++indented;
    // Two lines indented by a tab or four spaces are taken as a sign of code, whose line breaks
    // matter. A single one is tolerated.
    if (indented >= 2)
        return std::nullopt;

    QStringList paragraphs;
    QString paragraph;
    int joins = 0;
    // Closes the current paragraph. Empty ones are skipped, so several blank lines in a row make
    // one paragraph break.
    auto finish = [&] {
        const QString done = trimmingBlanks(paragraph);
        if (!done.isEmpty())
            paragraphs.append(done);
        paragraph.clear();
    };
    for (const QString& raw : lines) {
        const QString line = strippingSpacesAndTabs(raw);
        if (line.isEmpty()) {
            finish();
        } else if (paragraph.isEmpty()) {
            paragraph = line;
        } else if (isListItemLine(line)) {
            // A list item keeps its own line and does not count as a join, so a plain list yields
            // nothing. An ordinary line after an item is joined to that item.
            paragraph += u'\n' + line;
        } else if (paragraph.endsWith(u'-') && !hasAtMostCharacters(paragraph, 1)
                   && QChar::isLower(firstCodePoint(line))
                   && QChar::isLetter(codePointBefore(paragraph, paragraph.size() - 1))) {
            // A word split at the line end is put together: "exam-" and "ple" give "example".
            // Without a letter before the hyphen or a lowercase start after it, the hyphen stays
            // and a space follows, so "10-" and "fold" give "10- fold".
            paragraph.chop(1);
            paragraph += line;
            ++joins;
        } else {
            paragraph += u' ' + line;
            ++joins;
        }
    }
    finish();
    if (joins == 0)
        return std::nullopt;
    const QString result = paragraphs.join(QStringLiteral("\n\n"));
    if (result == trimmed)
        return std::nullopt;
    return result;
}

QString titleCased(const QString& text, const QLocale& locale)
{
    // A word runs between spaces, tabs and line breaks.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Blanks and breaks are copied one by one, so the original spacing survives.
        if (isBlankOrLineBreak(text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isBlankOrLineBreak(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        // Takes the whole first grapheme, so a letter made of several units is raised in one
        // piece. "hELLO wORLD" becomes "Hello World". The minimum of 1 covers a finder that
        // reports no boundary.
        const qsizetype firstEnd = std::max<qsizetype>(finder.toNextBoundary(), 1);
        out.append(locale.toUpper(word.left(firstEnd)));
        out.append(locale.toLower(word.mid(firstEnd)));
        i = end;
    }
    return out;
}
