#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/ToolTheme.h"
#include "tools/dropshelf/QuickDropPresetRecord.h"

#include <QString>

#include <variant>

// The stash tile's own colours, also the stash view's.
const ToolTheme& dropShelfStashTheme();

// One tile of the drop-targets stage. Equal over the case and its whole payload.
class DropShelfAction {
public:
    enum class Kind { smartRepeat, tool, pdfSubtab, stash, copyToClipboard, openStudio };

    struct PDFSubtab {
        QString tabRaw;
        QString titleKey;
        QString symbol;
        ToolTheme theme;
        friend bool operator==(const PDFSubtab&, const PDFSubtab&) = default;
    };

    static DropShelfAction smartRepeat(QuickDropPresetRecord record);
    static DropShelfAction tool(ToolManifest manifest);
    static DropShelfAction pdfSubtab(QString tabRaw, QString titleKey, QString symbol, ToolTheme theme);
    static DropShelfAction stash(int existingCount);
    static DropShelfAction copyToClipboard();
    static DropShelfAction openStudio();

    Kind kind() const { return Kind(payload_.index()); }
    // "repeat.<category>.<kind>", "tool.<id>", "pdf.<tab>", "action.stash",
    // "action.clipboard", "action.open".
    QString id() const;
    // English; looked up where shown.
    QString title() const;
    QString symbol() const;
    ToolTheme theme() const;

    // The payload of the case; null for the others.
    const QuickDropPresetRecord* record() const { return std::get_if<QuickDropPresetRecord>(&payload_); }
    const ToolManifest* manifest() const { return std::get_if<ToolManifest>(&payload_); }
    const PDFSubtab* subtab() const { return std::get_if<PDFSubtab>(&payload_); }
    int stashCount() const;

    friend bool operator==(const DropShelfAction&, const DropShelfAction&) = default;

private:
    struct Stash {
        int existingCount = 0;
        friend bool operator==(const Stash&, const Stash&) = default;
    };
    struct Clipboard {
        friend bool operator==(const Clipboard&, const Clipboard&) = default;
    };
    struct Studio {
        friend bool operator==(const Studio&, const Studio&) = default;
    };
    using Payload = std::variant<QuickDropPresetRecord, ToolManifest, PDFSubtab, Stash, Clipboard, Studio>;

    explicit DropShelfAction(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};
