#pragma once

#include "framework/ToolModule.h"

#include <functional>

// PDF Studio: merges, splits, compresses, protects, stamps, reads and converts
// PDFs. Its page takes the handed-over files from navigation; no settings, no
// background service.
class PDFToolModule : public ToolModule {
public:
    static const ToolManifest& staticManifest();

    const ToolManifest& manifest() const override { return staticManifest(); }
    std::unique_ptr<QWidget> makeMainView() const override;
};
