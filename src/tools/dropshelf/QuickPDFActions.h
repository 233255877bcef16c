#pragma once

#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/pdf/engine/PDFOptions.h"

class PDFPasswordPrompter;

// The PDF quick actions, run through the shelf's job runner. Those that may
// meet a single locked PDF show the password prompt instead.
class QuickPDFActions {
public:
    QuickPDFActions(QuickJobRunner& jobs, PDFPasswordPrompter& passwords) : jobs_(jobs), passwords_(passwords) {}

    void startImagesToPDFJob(PDFPageSizePreset pageSize, const QuickActionContext& context);
    void startPDFMergeJob(const QuickActionContext& context);
    void startPDFCompressJob(PDFCompressionPreset preset, const QuickActionContext& context);
    void startPDFToImagesJob(PDFImageExportFormat format, double dpi, double quality, const QuickActionContext& context);
    void startPDFTextJob(bool saveAsText, const QuickActionContext& context);
    void startPDFSearchableJob(const QuickActionContext& context);
    void startPDFSplitJob(const QuickActionContext& context);

private:
    QuickJobRunner& jobs_;
    PDFPasswordPrompter& passwords_;
};
