#pragma once

#include "shell/window/SidebarRowButton.h"

class FreeUpSpaceStore;
class RecordingSessionStore;
class SidebarBusySpinner;

// One registered tool in the sidebar: its badge and looked-up title, and for
// the Free Up Space and Record Screen tools a spinner at the trailing edge
// while the tool's store works. The Free Up Space spinner joins from the time
// the page makes that store; the recording store exists from the launch on.
class SidebarToolRow : public SidebarRowButton {
    Q_OBJECT
public:
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, QWidget* parent = nullptr);
    // With a store of the caller's own (tests); the other uses the shared one.
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, FreeUpSpaceStore& diskStore, QWidget* parent = nullptr);
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, RecordingSessionStore& recordingStore, QWidget* parent = nullptr);

    const QString& toolID() const { return toolID_; }
    // The busy spinner at the trailing edge; null for tools without one.
    QWidget* busySpinner() const;
    // The spinner's size while it shows, else empty.
    QSizeF trailingSize() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void lookDidChange() override;

private:
    void attachDiskStore(FreeUpSpaceStore& store);
    void attachRecordingStore(RecordingSessionStore& store);
    void attachSpinner(SidebarBusySpinner* spinner);
    void placeSpinner();

    QString toolID_;
    SidebarBusySpinner* spinner_ = nullptr;
};
