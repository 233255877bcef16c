/*
 * Supplies the inspector's pages with their titles and holds the selected zoom and mask, reporting
 * a change of either through the one signal selectionChanged.
 */
#include "video/editor/VideoEditSelection.h"

#include "services/localization/LocalizationCenter.h"

const QList<VideoEditSelection::InspectorTab>& VideoEditSelection::allInspectorTabs()
{
    static const QList<InspectorTab> tabs{InspectorTab::background,    InspectorTab::zoom,       InspectorTab::masks,
                                          InspectorTab::pointerCamera, InspectorTab::audioSpeed, InspectorTab::captions,
                                          InspectorTab::exportTab};
    return tabs;
}

QString VideoEditSelection::inspectorTabTitle(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::background:
        return BRIMORA_TEXT("Background");
    case InspectorTab::zoom:
        return BRIMORA_TEXT("Zoom");
    case InspectorTab::masks:
        return BRIMORA_TEXT("Masks");
    case InspectorTab::pointerCamera:
        return BRIMORA_TEXT("Pointer & Cam");
    case InspectorTab::audioSpeed:
        return BRIMORA_TEXT("Audio & Speed");
    case InspectorTab::captions:
        return BRIMORA_TEXT("Captions");
    case InspectorTab::exportTab:
        return BRIMORA_TEXT("Export");
    }
    // Reached just for a value outside the enum. With no default case, a compiler can warn when a
    // new page has no title.
    return {};
}

void VideoEditSelection::setSelectedZoomID(std::optional<QUuid> id)
{
    // Setting the same id again, or clearing what is already empty, emits nothing, so a listener
    // that writes the selection back does not start a loop.
    if (id == selectedZoomID_)
        return;
    selectedZoomID_ = id;
    Q_EMIT selectionChanged();
}

void VideoEditSelection::setSelectedMaskID(std::optional<QUuid> id)
{
    if (id == selectedMaskID_)
        return;
    selectedMaskID_ = id;
    Q_EMIT selectionChanged();
}
