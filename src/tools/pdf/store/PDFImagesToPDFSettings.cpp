#include "tools/pdf/store/PDFImagesToPDFSettings.h"

// Each setter announces a change, and only a change.

void PDFImagesToPDFSettings::setPageSizePreset(const PDFPageSizePreset& value)
{
    if (pageSizePreset_ == value)
        return;
    pageSizePreset_ = value;
    Q_EMIT pageSizePresetChanged();
}

void PDFImagesToPDFSettings::setMarginPt(const double& value)
{
    if (marginPt_ == value)
        return;
    marginPt_ = value;
    Q_EMIT marginPtChanged();
}
