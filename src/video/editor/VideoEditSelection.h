#pragma once

#include "framework/StoredProperty.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// What the inspector shows and which segment the timeline and the inspector
// have selected, with the captions page's find and replace texts (kept here so
// a rebuilt page shows them again).
class VideoEditSelection : public QObject {
    Q_OBJECT

public:
    // The inspector's pages, in the order its chips show them.
    enum class InspectorTab { background, zoom, masks, pointerCamera, audioSpeed, captions, exportTab };
    static const QList<InspectorTab>& allInspectorTabs();
    // The untranslated title ("Pointer & Cam"); look it up before showing it.
    static QString inspectorTabTitle(InspectorTab tab);

private:
    BRIMORA_STORED_PROPERTY(VideoEditSelection::InspectorTab, inspectorTab, setInspectorTab,
                            VideoEditSelection::InspectorTab::background)

public:
    using QObject::QObject;

    std::optional<QUuid> selectedZoomID() const { return selectedZoomID_; }
    void setSelectedZoomID(std::optional<QUuid> id);
    std::optional<QUuid> selectedMaskID() const { return selectedMaskID_; }
    void setSelectedMaskID(std::optional<QUuid> id);

    const QString& findWord() const { return findWord_; }
    void setFindWord(const QString& text) { findWord_ = text; }
    const QString& replaceWord() const { return replaceWord_; }
    void setReplaceWord(const QString& text) { replaceWord_ = text; }

Q_SIGNALS:
    void selectionChanged();

private:
    std::optional<QUuid> selectedZoomID_;
    std::optional<QUuid> selectedMaskID_;
    QString findWord_;
    QString replaceWord_;
};
