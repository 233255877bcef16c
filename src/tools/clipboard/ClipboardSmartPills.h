#pragma once

#include "framework/ToolIDs.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

class CachedSmartAnalysis;

// One pill of the smart actions bar, or the case menu (kind caseMenu).
struct ClipboardSmartPill {
    enum class Kind { cleanLink, openLink, hex, rgb, colorLiteral, formatJSON, unwrapLines, caseMenu, ocr, edit,
                      removeBackground, optimize };
    Kind kind;
    // The title as shown (looked up and filled where the pill is).
    QString title;
    // A symbol name, empty for a plain text pill.
    QString symbol;
    bool enabled = true;
    // The clean-link pill draws in orange instead of the theme's colour.
    bool orangeAccent = false;
    // What the pill hands over: a text, a link or a tool id.
    QString text;
    QUrl url;
    QString toolID;
};

namespace ClipboardSmartPills {

inline const QString screenshotToolID = ToolID::screenshot;
inline const QString removeBackgroundToolID = ToolID::removeBackground;
inline const QString optimizeToolID = ToolID::optimizeImages;

// The pills of the entry, in their order; none for files.
QList<ClipboardSmartPill> pills(const ClipboardEntry& entry, const CachedSmartAnalysis& analysis, bool isHUD,
                                bool isRunningOCR);

enum class CaseTransform { title, upper, lower };
// The entry's whole text (untrimmed) in the chosen case.
QString transformedCase(const QString& text, CaseTransform transform, const QLocale& locale = QLocale());
QList<std::pair<QString, CaseTransform>> caseMenuItems();

} // namespace ClipboardSmartPills
