#pragma once

#include "framework/ToolIDs.h"
#include "framework/ToolModule.h"

#include <QString>

#include <functional>

// Video Studio: converts, compresses to a target size, extracts audio, cuts,
// writes subtitles and makes GIFs of queued movies. No settings view and no
// background service; its page works over VideoConverterStore::shared().
class VideoToolModule : public ToolModule {
public:
    // Makes the whole page. The page sits above the converter's layer, so the
    // program hands its maker in; without one the page is empty.
    using PageMaker = std::function<std::unique_ptr<QWidget>()>;

    explicit VideoToolModule(PageMaker makePage = {}) : makePage_(std::move(makePage)) {}

    // ToolID::convertVideo, as the converter's store still compares it.

    // Plain data, made on the first request and the same ever after.
    static const ToolManifest& staticManifest();
    const ToolManifest& manifest() const override { return staticManifest(); }
    // Reads nothing of FFmpeg: the page inspects files only once some are queued.
    std::unique_ptr<QWidget> makeMainView() const override;

private:
    PageMaker makePage_;
};
