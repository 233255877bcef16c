/*
 * Turns an entry and its analysis into the list of pills a bar shows, and supplies the case menu's
 * items and conversions. For text, each pill follows from a result in the analysis and carries the
 * text or link to hand over, so a click needs no new analysis. For images the analysis is not
 * consulted: the list depends on isHUD and isRunningOCR, and the tool pills carry a tool id. The
 * analysis must belong to the same entry, as this is not checked.
 */
#include "tools/clipboard/ClipboardSmartPills.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"

namespace ClipboardSmartPills {

QList<ClipboardSmartPill> pills(const ClipboardEntry& entry, const CachedSmartAnalysis& a, bool isHUD,
                                bool isRunningOCR)
{
    using Kind = ClipboardSmartPill::Kind;
    QList<ClipboardSmartPill> list;
    const ClipboardContent& content = entry.content;
    if (const QString* text = content.asText()) {
        const QString trimmed = trimmingBlanks(*text);
        // The count becomes part of the title: three stripped items give "-3" in the brackets.
        if (a.cleaned)
            list.append({Kind::cleanLink,
                         formatText(localized(BRIMORA_TEXT("Clean Link (-%d)")), {qint64(a.cleaned->strippedCount)}),
                         QStringLiteral("sparkles"), true, true, a.cleaned->cleaned, {}, {}});
        if (a.webURL)
            list.append({Kind::openLink, localized(BRIMORA_TEXT("Open Link")), QStringLiteral("safari"), true, false,
                         {}, *a.webURL, {}});
        if (a.color) {
            // The notation the text already uses is left out. A colour written with "#" gets RGB
            // and SwiftUI, and one starting with "rgb" in upper or lower case gets HEX and
            // SwiftUI.
            if (!trimmed.startsWith(u'#'))
                list.append({Kind::hex, QStringLiteral("HEX"), {}, true, false, a.color->hexString(), {}, {}});
            if (!trimmed.toLower().startsWith(QStringLiteral("rgb")))
                list.append({Kind::rgb, QStringLiteral("RGB"), {}, true, false, a.color->cssString(), {}, {}});
            list.append({Kind::colorLiteral, QStringLiteral("SwiftUI"), {}, true, false, a.color->colorLiteralString(),
                         {}, {}});
        }
        if (a.formattedJSON)
            list.append({Kind::formatJSON, localized(BRIMORA_TEXT("Format JSON")), QStringLiteral("curlybraces"), true,
                         false, *a.formattedJSON, {}, {}});
        if (a.unwrappedLines)
            list.append({Kind::unwrapLines, localized(BRIMORA_TEXT("Unwrap Lines")), QStringLiteral("text.alignleft"),
                         true, false, *a.unwrappedLines, {}, {}});
        // Carries the untrimmed text, unlike the pills whose results were made from the trimmed
        // one, so a case change keeps the outer blanks.
        if (a.canShowCaseMenu)
            list.append({Kind::caseMenu, localized(BRIMORA_TEXT("Case")), QStringLiteral("textformat"), true, false,
                         *text, {}, {}});
        return list;
    }
    if (content.kind() == ClipboardContent::Kind::files)
        return list;
    // Only images get this far. While recognition runs, the pill stays in place with another title
    // but is disabled, so it cannot start a second run.
    list.append({Kind::ocr,
                 isRunningOCR ? localized(BRIMORA_TEXT("Reading…")) : QStringLiteral("OCR"),
                 QStringLiteral("text.viewfinder"), !isRunningOCR, false, {}, {}, {}});
    // Editing and background removal are offered only in the HUD; optimizing is offered for images
    // everywhere.
    if (isHUD) {
        list.append({Kind::edit, localized(BRIMORA_TEXT("Edit")), QStringLiteral("pencil.and.outline"), true, false,
                     {}, {}, screenshotToolID});
        list.append({Kind::removeBackground, localized(BRIMORA_TEXT("Remove Bg")),
                     QStringLiteral("person.crop.rectangle"), true, false, {}, {}, removeBackgroundToolID});
    }
    list.append({Kind::optimize, localized(BRIMORA_TEXT("Optimize")), QStringLiteral("wand.and.stars"), true, false,
                 {}, {}, optimizeToolID});
    return list;
}

QString transformedCase(const QString& text, CaseTransform transform, const QLocale& locale)
{
    switch (transform) {
    case CaseTransform::title:
        return titleCased(text, locale);
    case CaseTransform::upper:
        return locale.toUpper(text);
    case CaseTransform::lower:
        // Lowercase leaves the switch for the final return, so the function returns a value on
        // every path.
        break;
    }
    return locale.toLower(text);
}

QList<std::pair<QString, CaseTransform>> caseMenuItems()
{
    // These are untranslated source strings. The caller passes them through localized when it
    // builds the menu.
    return {{BRIMORA_TEXT("Title Case"), CaseTransform::title},
            {BRIMORA_TEXT("UPPERCASE"), CaseTransform::upper},
            {BRIMORA_TEXT("lowercase"), CaseTransform::lower}};
}

} // namespace ClipboardSmartPills
