/*
 * Adds a busy spinner to the shared row for two particular tool IDs. The spinner is a child widget
 * that paints itself, so the row only reserves room through trailingSize() and places it in that
 * room. When the spinner reports a change of its busy state, it is placed again and refresh()
 * gives the title more or less width.
 */
#include "shell/window/SidebarToolRow.h"

#include "framework/ToolIDs.h"
#include "recording/session/RecordingSessionStore.h"
#include "shell/window/DiskBusySpinner.h"
#include "shell/window/RecordingBusySpinner.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "ui/controls/StudioControlColors.h"

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , toolID_(std::move(toolID))
{
    // The parameter has been moved from by now, so the member is read here and below.
    setObjectName(toolID_);
    if (toolID_ == ToolID::freeUpSpace)
        FreeUpSpaceStore::whenShared(this, [this](FreeUpSpaceStore& store) { attachDiskStore(store); });
    if (toolID_ == ToolID::recordScreen)
        RecordingSessionStore::whenShared(this, [this](RecordingSessionStore& store) { attachRecordingStore(store); });
    // The base constructor leaves this call to the subclass, whose overrides are in effect by now.
    refresh();
}

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, FreeUpSpaceStore& diskStore, QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , toolID_(std::move(toolID))
{
    setObjectName(toolID_);
    if (toolID_ == ToolID::freeUpSpace)
        attachDiskStore(diskStore);
    refresh();
}

SidebarToolRow::SidebarToolRow(QString toolID, QString title, QString symbol, ToolTheme theme, bool isSelected,
                               ThemeManager& themeManager, RecordingSessionStore& recordingStore, QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , toolID_(std::move(toolID))
{
    setObjectName(toolID_);
    if (toolID_ == ToolID::recordScreen)
        attachRecordingStore(recordingStore);
    refresh();
}

void SidebarToolRow::attachDiskStore(FreeUpSpaceStore& store)
{
    // A row holds at most one spinner; a further call leaves the existing one in place.
    if (!spinner_)
        attachSpinner(new DiskBusySpinner(store, this));
}

void SidebarToolRow::attachRecordingStore(RecordingSessionStore& store)
{
    if (!spinner_)
        attachSpinner(new RecordingBusySpinner(store.state(), this));
}

void SidebarToolRow::attachSpinner(SidebarBusySpinner* spinner)
{
    connect(spinner, &SidebarBusySpinner::busyChanged, this, [this] {
        placeSpinner();
        refresh();
    });
    spinner_ = spinner;
    placeSpinner();
    refresh();
}

QWidget* SidebarToolRow::busySpinner() const { return spinner_; }

QSizeF SidebarToolRow::trailingSize() const
{
    // isHidden() tells whether the spinner itself was hidden, whereas isVisible() would also be
    // false while the window is not yet shown and would give a wrong size hint then.
    if (!spinner_ || spinner_->isHidden())
        return {};
    return spinner_->sizeHint();
}

void SidebarToolRow::placeSpinner()
{
    if (!spinner_)
        return;
    const QSize size = spinner_->sizeHint();
    // The right edge falls at horizontalPadding from the row's edge, matching the room the base
    // class keeps for a trailing item.
    spinner_->setGeometry(width() - int(horizontalPadding) - size.width(), (height() - size.height()) / 2, size.width(),
                          size.height());
}

void SidebarToolRow::resizeEvent(QResizeEvent* event)
{
    SidebarRowButton::resizeEvent(event);
    // The base class places just the leading item, so the spinner has to be moved here.
    placeSpinner();
}

void SidebarToolRow::lookDidChange()
{
    if (!spinner_)
        return;
    // The spinner draws in its palette's text colour.
    QPalette palette = spinner_->palette();
    palette.setColor(QPalette::WindowText, isSelected() ? accentForeground() : StudioControlColors::secondaryOf(*this));
    // Setting the child's palette sends the change event to the child, not to this row, so it does
    // not start another refresh().
    spinner_->setPalette(palette);
}
