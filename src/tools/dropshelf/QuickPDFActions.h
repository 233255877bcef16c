#pragma once

#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/pdf/engine/PDFOptions.h"

class ScreenDropShelfController;

// The PDF quick actions, run through the shelf's job runner. Those that may
// meet a single locked PDF show the password prompt instead.
class QuickPDFActions {
public:
    explicit QuickPDFActions(ScreenDropShelfController& shelf) : shelf_(shelf) {}

    void startImagesToPDFJob(PDFPageSizePreset pageSize, const QuickActionContext& context);
    void startPDFMergeJob(const QuickActionContext& context);
    void startPDFCompressJob(PDFCompressionPreset preset, const QuickActionContext& context);
    void startPDFToImagesJob(PDFImageExportFormat format, double dpi, double quality, const QuickActionContext& context);
    void startPDFTextJob(bool saveAsText, const QuickActionContext& context);
    void startPDFSearchableJob(const QuickActionContext& context);
    void startPDFSplitJob(const QuickActionContext& context);

private:
    ScreenDropShelfController& shelf_;
};
