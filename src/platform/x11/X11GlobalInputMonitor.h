#pragma once

#include "platform/GlobalInputMonitor.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <xcb/xcb.h>

#include <deque>
#include <optional>

class QSocketNotifier;
class QTimer;

// A screen as Qt lays it out: its logical geometry and its scale.
struct LogicalScreen {
    QRect geometry;
    double devicePixelRatio = 1;
};

// A root-window position in device pixels as Qt's global position. Qt keeps a
// screen's top-left corner where the server has it and scales the rest, so a
// point maps through the screen whose device-pixel area holds it; with none, unscaled.
QPoint logicalGlobalPosition(QPoint devicePosition, const QList<LogicalScreen>& screens);
// The QScreens as they are now.
QList<LogicalScreen> currentLogicalScreens();

// Selects XInput 2 events of every master device on the root window; 0 clears
// the selection. False when the server refuses.
bool selectRootInputEvents(xcb_connection_t* c, xcb_window_t root, uint32_t mask);
// This connection's XInput 2 event mask on the root, as the server holds it.
std::optional<uint32_t> selectedRootInputEvents(xcb_connection_t* c, xcb_window_t root);

// XInput 2 raw key presses, button presses and releases, selected on the root
// window only while started, through a connection of its own: the selection
// cannot disturb Qt's own XInput selections, and raw events are copies that
// take nothing from the window they go to. Raw motion is selected only while
// the left button is down and its drag is wanted, so an idle pointer costs
// nothing; with a spacing, the socket is left unread for that long after a
// drag report, so a fast mouse wakes us once a spacing, not once an event.
class X11GlobalInputMonitor : public GlobalInputMonitor {
    Q_OBJECT
public:
    explicit X11GlobalInputMonitor(QObject* parent = nullptr);
    ~X11GlobalInputMonitor() override;

    bool start() override;
    void stop() override;
    bool isStarted() const override { return connection_ != nullptr; }
    void setDragReportSpacing(std::chrono::milliseconds spacing) override;
    void ignoreDragUntilNextPress() override;
    void ignoreDrags() override;
    // Asks the server (a round trip); for tests.
    std::optional<uint32_t> selectedRootEvents() const;

private:
    struct Report {
        enum class Kind { escape, press, release, drag } kind = Kind::escape;
        Qt::MouseButton button = Qt::NoButton;
        QPoint position;
        // The pointer query whose reply gives a press or release its position.
        std::optional<unsigned int> pointerQuery;
    };

    void readEvents();
    std::optional<Report> report(const xcb_generic_event_t* event);
    bool select(uint32_t mask);
    void selectWithoutWaiting(uint32_t mask);
    uint32_t wantedMask() const;
    void resumeReading();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    int xinputOpcode_ = -1;
    xcb_keycode_t escapeKeycode_ = 0;
    bool leftDown_ = false;
    bool dragWanted_ = true;
    bool dragsIgnored_ = false;
    int dragSpacingMs_ = 0;
    QPointer<QSocketNotifier> notifier_;
    // Read and not yet reported, in order.
    std::deque<Report> reports_;
    // Ends a pause of reading after a drag report.
    QTimer* pause_ = nullptr;
};
