#pragma once

#include "shell/window/SidebarRowButton.h"

class FreeUpSpaceStore;

// One registered tool in the sidebar: its badge and looked-up title, and for
// the Free Up Space tool a spinner at the trailing edge while its store works,
// from the time the page makes that store. (The record-screen spinner joins
// once its store exists.)
class SidebarToolRow : public SidebarRowButton {
    Q_OBJECT
public:
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, QWidget* parent = nullptr);
    // With the Free Up Space store of the caller's own (tests); the other uses the shared one.
    SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                   ThemeManager& themeManager, FreeUpSpaceStore& diskStore, QWidget* parent = nullptr);

    const QString& toolID() const { return toolID_; }
    // The busy spinner at the trailing edge; null for tools without one.
    QWidget* busySpinner() const { return spinner_; }
    // The spinner's size while it shows, else empty.
    QSizeF trailingSize() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void lookDidChange() override;

private:
    void attachDiskStore(FreeUpSpaceStore& store);
    void placeSpinner();

    QString toolID_;
    QWidget* spinner_ = nullptr;
};
