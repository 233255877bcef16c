/*
 * Wraps a VideoToolView bound to the shared converter store in a tool page, and passes ownership
 * of the finished page to the caller.
 */
#include "video/converter/pages/VideoToolPage.h"

#include "ui/pages/ToolPage.h"
#include "video/converter/pages/VideoToolView.h"
#include "video/converter/store/VideoToolModule.h"

std::unique_ptr<QWidget> makeVideoToolPage()
{
    const StudioPageContext context = StudioPageContext::shared();
    return std::make_unique<ToolPage>(VideoToolModule::staticManifest(),
                                      std::make_unique<VideoToolView>(context, VideoConverterStore::shared()), context);
}
