#pragma once

#include "imaging/CaptureMimeData.h"

#include <functional>

// A copied cut-out on the clipboard: its PNG, and a TIFF made only when a
// reader asks for one. The clipboard owns it and deletes it once other
// contents replace it; that (or clipboardFinished()) drops the PNG and calls
// onFinished once, later, on the GUI thread.
class RemoveBgLazyTIFFProvider : public CaptureMimeData {
    Q_OBJECT
public:
    RemoveBgLazyTIFFProvider(QByteArray pngData, std::function<void()> onFinished);
    ~RemoveBgLazyTIFFProvider() override;

    void clipboardFinished();

private:
    std::function<void()> onFinished_;
};
