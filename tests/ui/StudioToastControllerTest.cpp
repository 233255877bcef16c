// The toast controller headless: tokens, timers, hover, buttons, placement and the card's content.
#include "ui/ToastFixture.h"

#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/toast/StudioToastPanel.h"
#include "ui/toast/StudioToastView.h"
#include "ui/toast/ToastControls.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioToastControllerTestFile {

namespace {

// Decodes as UTF-8, which the accented Vietnamese tooltip needs to compare equal.
QString text(const char* s) { return QString::fromUtf8(s); }

// Sets the duration in seconds and leaves the other options at their defaults.
StudioToastOptions withDuration(double seconds)
{
    StudioToastOptions options;
    options.duration = seconds;
    return options;
}

// Tells the main button from the secondary one by style, since both have the same class. Returns
// null when the view has no such button, so callers check before clicking; the view still owns the
// result.
ToastActionButton* button(StudioToastView* view, ToastActionButton::Style style)
{
    for (auto* b : view->findChildren<ToastActionButton*>())
        if (b->style() == style)
            return b;
    return nullptr;
}

// Runs the deferred deletions of the last turn.
void finishTurn()
{
    // Deferred deletions are sent explicitly because processEvents alone does not run them outside
    // an event loop. The null receiver covers the pending deletions of every object in this
    // thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(StudioToastController, ShowsOnePanelInTheTopRightOfThePrimaryScreen)
{
    ToastFixture f;
    f.controller.show(text("Copied"), std::nullopt, text("doc.on.doc"), std::nullopt, withDuration(0.5));
    StudioToastPanel* panel = f.controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The asked 0.5 s is raised to 2 s. The remaining time is in milliseconds, and its bound of
    // 1900 leaves 100 ms for the test itself to run.
    EXPECT_DOUBLE_EQ(f.controller.autoDismissDelay(), 2.0);
    EXPECT_TRUE(f.controller.hasPendingHide());
    EXPECT_GT(f.controller.pendingHideRemaining(), 1900);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = panel->geometry();
    // QRect::right() is left + width - 1 for both rectangles, so the two offsets cancel and the
    // margin is exactly 18.
    EXPECT_EQ(frame.right(), area.right() - 18);
    EXPECT_EQ(frame.top(), area.top() + 18);
    // A short title gives the narrowest card.
    EXPECT_EQ(frame.width(), 336);
    EXPECT_GE(frame.height(), 74);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(StudioToastController, ASecondToastTakesThePanelOverAndTheFirstOnesCallbacksDoNothing)
{
    ToastFixture f;
    f.controller.show(text("First"), std::nullopt, text("xmark"), std::nullopt, withDuration(2));
    const QUuid first = f.controller.currentToken();
    StudioToastPanel* panel = f.controller.panel();
    // A QPointer turns null when its object is destroyed, which lets the test see the replaced
    // view go while the panel lives on.
    QPointer<StudioToastView> firstView = f.controller.view();

    f.controller.show(text("Second"), text("Subtitle"), text("xmark"), ToolTheme::bugReport(), withDuration(5));
    EXPECT_NE(f.controller.currentToken(), first);
    EXPECT_EQ(f.controller.panel(), panel);
    EXPECT_NE(f.controller.view(), firstView);
    EXPECT_EQ(f.controller.view()->content().title, text("Second"));
    // The countdown restarted with the second toast's delay.
    EXPECT_GT(f.controller.pendingHideRemaining(), 4500);
    finishTurn();
    EXPECT_TRUE(firstView.isNull());

    bool ran = false;
    // From here on the calls carry the outdated token. If the hover were accepted, the countdown
    // would stop; if the leave were accepted, it would drop to about 2.2 s, so a remaining time
    // above 4500 ms rules out both.
    f.controller.dismiss(first);
    f.controller.hoverChanged(true, first);
    EXPECT_TRUE(f.controller.hasPendingHide());
    f.controller.hoverChanged(false, first);
    EXPECT_GT(f.controller.pendingHideRemaining(), 4500);
    f.controller.performAction([&] { ran = true; }, first, true);
    EXPECT_FALSE(ran);
    EXPECT_EQ(f.activations, 0);
    EXPECT_NE(f.controller.panel(), nullptr);
    EXPECT_TRUE(f.controller.panel()->isVisible());
}

TEST(StudioToastController, HoverHoldsTheToastAndLeavingShortensTheWait)
{
    // After the pointer leaves, the wait is the toast's own duration but at most 2.2 s: 2 s stays
    // 2000 ms, while 4.5 s and 8 s both become 2200 ms.
    const struct {
        double duration;
        int leaveMs;
    } cases[] = {{2, 2000}, {4.5, 2200}, {8, 2200}};
    for (const auto& c : cases) {
        ToastFixture f;
        f.controller.show(text("Saved"), std::nullopt, text("checkmark.circle.fill"), std::nullopt,
                          withDuration(c.duration));
        const QUuid token = f.controller.currentToken();
        f.controller.hoverChanged(true, token);
        EXPECT_TRUE(f.controller.isHovering());
        EXPECT_FALSE(f.controller.hasPendingHide());
        f.controller.hoverChanged(false, token);
        EXPECT_FALSE(f.controller.isHovering());
        EXPECT_LE(f.controller.pendingHideRemaining(), c.leaveMs) << c.duration;
        // The lower bound allows 100 ms to pass between the leave and this reading, so a long
        // stall here would fail the test without any change in the rule.
        EXPECT_GT(f.controller.pendingHideRemaining(), c.leaveMs - 100) << c.duration;
    }
}

TEST(StudioToastController, TheTimerHidesOnlyItsOwnToastAndNotWhileHovered)
{
    ToastFixture f;
    f.controller.show(text("One"), std::nullopt, text("xmark"), std::nullopt);
    const QUuid token = f.controller.currentToken();
    f.controller.scheduleHide(token, 0.02);
    // Hovering cancels the pending hide, so the timer is armed again afterwards; otherwise nothing
    // would fire while the pointer is over the toast.
    f.controller.hoverChanged(true, token);
    f.controller.scheduleHide(token, 0.02);
    // Hovered when it fires: the toast stays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.controller.hasPendingHide(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_NE(f.controller.panel(), nullptr);
    f.controller.hoverChanged(false, token);
    // Leaving starts its own, longer wait. This call replaces it with 20 ms so that the hide comes
    // well inside the 2 s limit of the next check.
    f.controller.scheduleHide(token, 0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.controller.panel() == nullptr; }, 2000));
    EXPECT_FALSE(f.controller.hasPendingHide());

    // The next toast gets a fresh panel.
    f.controller.show(text("Two"), std::nullopt, text("xmark"), std::nullopt);
    ASSERT_NE(f.controller.panel(), nullptr);
    EXPECT_TRUE(f.controller.panel()->isVisible());
}

TEST(StudioToastController, ButtonsHideFirstThenActivateThenRunTheirHandler)
{
    struct Case {
        bool activates;
        bool secondary;
        bool withHandler;
    };
    // The third case shows that activatesOnAction governs the secondary button as well. The last
    // has neither activation nor handler, so its click must only hide the toast and leave the log
    // empty.
    for (const Case c : {Case{true, false, true}, Case{false, false, true}, Case{true, true, true},
                         Case{false, true, false}}) {
        ToastFixture f;
        QStringList log;
        // The activator looks at the panel at the moment it is called. Activating before the hide
        // would log a different word and fail the comparison, which is how the order of the first
        // two steps is checked.
        f.controller.setApplicationActivator([&] {
            log << (f.controller.panel() ? QStringLiteral("activate-while-shown") : QStringLiteral("activate"));
        });
        StudioToastOptions options;
        options.actionTitle = text("Open");
        options.activatesOnAction = c.activates;
        if (c.secondary)
            options.secondaryActionTitle = text("Don't Ask");
        // Stays empty when the case has no handler, so the click must cope with an empty function.
        std::function<void()> handler;
        if (c.withHandler)
            handler = [&] { log << QStringLiteral("handler"); };
        (c.secondary ? options.onSecondaryAction : options.onAction) = handler;
        f.controller.show(text("Remember this place?"), std::nullopt, text("pin.fill"), std::nullopt, options);

        ToastActionButton* b = button(f.controller.view(),
                                      c.secondary ? ToastActionButton::Style::bordered : ToastActionButton::Style::prominent);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(f.controller.panel(), nullptr);
        QStringList expected;
        if (c.activates)
            expected << QStringLiteral("activate");
        if (c.withHandler)
            expected << QStringLiteral("handler");
        EXPECT_EQ(log, expected);
        // Lets pending deletions run while this case's fixture still exists, before the next case
        // builds its own.
        finishTurn();
    }
}

TEST(StudioToastController, TheCloseControlHidesAndItsTooltipFollowsTheLanguage)
{
    ToastFixture f;
    f.controller.show(text("Copied"), std::nullopt, text("doc.on.doc"), std::nullopt);
    auto* dismiss = f.controller.view()->findChild<ToastDismissButton*>();
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->toolTip(), text("Dismiss"));
    // No new toast is shown in between: the existing control must change its own tooltip when the
    // language changes.
    f.l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(dismiss->toolTip(), text("Bỏ qua"));
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_EQ(f.controller.panel(), nullptr);
    EXPECT_EQ(f.activations, 0);
}

TEST(StudioToastController, APanelAwaitingDeletionOutlivesItsControllerSafely)
{
    QPointer<StudioToastPanel> panel;
    {
        // The inner block ends the fixture, and the controller with it, while the toast is still
        // showing. The outer QPointer then tells whether the panel is hidden, alive or deleted.
        ToastFixture f;
        f.controller.show(text("Force quit"), std::nullopt, text("xmark"), std::nullopt);
        panel = f.controller.panel();
    }
    ASSERT_FALSE(panel.isNull()) << "the panel goes after the current event";
    EXPECT_FALSE(panel->isVisible());
    // The window manager's answer to an earlier move or resize can still come in;
    // the panel must not reach the window system that went with its controller.
    QResizeEvent late(panel->size() + QSize(8, 8), panel->size());
    // sendEvent delivers at once, so the panel handles the resize after its controller has gone
    // but before finishTurn deletes it.
    QCoreApplication::sendEvent(panel, &late);
    finishTurn();
    EXPECT_TRUE(panel.isNull());
}

TEST(StudioToastView, ContentDecidesTheIconTheSecondLineAndWhereTheButtonsGo)
{
    struct Case {
        std::optional<ToolTheme> theme;
        std::optional<QString> subtitle;
        std::optional<QString> action;
        std::optional<QString> secondary;
        bool badge;
        int lines;
        int buttons;
        bool buttonsBelow;
    };
    // Empty strings count as absent: the second row has neither a second line nor a button, and
    // the fourth lays out like the third. A secondary title moves the buttons below, even in the
    // last row where it is the only button; a lone main button stays beside the text.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, 1, 0, false},
        {ToolTheme::forKey(ToolThemeKey::convertImages), text(""), text(""), std::nullopt, true, 1, 0, false},
        {std::nullopt, text("2 files"), text("Show"), std::nullopt, false, 2, 1, false},
        {std::nullopt, text("2 files"), text("Show"), text(""), false, 2, 1, false},
        {ToolTheme::accent(), std::nullopt, text("Remember"), text("Don't Ask Again"), true, 1, 2, true},
        {ToolTheme::accent(), std::nullopt, text(""), text("Don't Ask Again"), true, 1, 1, true},
    };
    for (const Case& c : cases) {
        ToastFixture f;
        StudioToastOptions options;
        options.actionTitle = c.action;
        options.secondaryActionTitle = c.secondary;
        f.controller.show(text("Title"), c.subtitle, text("checkmark"), c.theme, options);
        StudioToastView* view = f.controller.view();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->findChild<ToolIconBadge*>() != nullptr, c.badge);
        // With a theme the badge replaces the accent icon, and without one the accent icon stands
        // alone, so both checks compare with the same flag.
        EXPECT_EQ(view->findChild<ToastAccentIcon*>() == nullptr, c.badge);
        EXPECT_EQ(view->findChildren<LineLimitedLabel*>().size(), c.lines);
        const auto buttons = view->findChildren<ToastActionButton*>();
        ASSERT_EQ(buttons.size(), c.buttons);
        const QWidget* dismiss = view->findChild<ToastDismissButton*>();
        for (const ToastActionButton* b : buttons) {
            if (c.buttonsBelow) {
                // geometry() is relative to the parent widget, so these comparisons hold only
                // while the buttons and the close control share one parent.
                EXPECT_GT(b->geometry().top(), dismiss->geometry().bottom());
                EXPECT_GE(b->geometry().left(), StudioToastView::margin + 14 + 46);
            } else {
                EXPECT_LT(b->geometry().right(), dismiss->geometry().left());
            }
        }
    }
}

TEST(StudioToastView, LongTitlesWrapToTwoLinesAndThePanelStaysWithinItsWidths)
{
    ToastFixture f;
    const QString longTitle = QStringLiteral("The file could not be converted because the output folder is not writable "
                                             "and every other folder we tried was full as well, so nothing was saved");
    f.controller.show(longTitle, std::nullopt, text("exclamationmark.triangle.fill"), std::nullopt);
    // 436 is the widest card and 336, checked below for a short title, the narrowest.
    EXPECT_EQ(f.controller.panel()->width(), 436);
    // Without a subtitle the title is the only LineLimitedLabel, so findChild needs no name.
    auto* title = f.controller.view()->findChild<LineLimitedLabel*>();
    const QStringList lines = title->linesForWidth(title->width());
    ASSERT_EQ(lines.size(), 2);
    // The text needs more than two lines, so the second ends in an ellipsis, U+2026. The height
    // check allows 1 px for rounding.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_GE(title->height(), 2 * QFontMetrics(title->font()).lineSpacing() - 1);

    f.controller.show(text("Two words"), std::nullopt, text("xmark"), std::nullopt);
    EXPECT_EQ(f.controller.panel()->width(), 336);
    // The label is looked up again because the second toast has a view of its own.
    EXPECT_EQ(f.controller.view()->findChild<LineLimitedLabel*>()->linesForWidth(200).size(), 1);
}

TEST(StudioToastView, FollowsTheAppearanceAndTheFontSizeWhileShown)
{
    ToastFixture f;
    f.theme.setAppearance(AppAppearance::dark);
    StudioToastOptions options;
    options.actionTitle = text("Show");
    options.secondaryActionTitle = text("Undo");
    f.controller.show(text("Copied"), text("Colour #FF8000"), text("doc.on.doc"), std::nullopt, options);
    StudioToastView* view = f.controller.view();
    // A point at the card's middle, 4 px above its bottom edge, meant to fall clear of text and
    // buttons so that the grabbed pixel is the plain background.
    const QPoint inside = view->cardRect().center().toPoint() + QPoint(0, int(view->cardRect().height() / 2) - 4);
    EXPECT_EQ(view->grab().toImage().pixelColor(inside), QColor(40, 40, 43));
    // Converts points to pixels at 96 dpi: 13.5 px is stored as 10.125 pt.
    const double mediumTitle = view->findChild<LineLimitedLabel*>()->font().pointSizeF() * 96 / 72;
    EXPECT_DOUBLE_EQ(mediumTitle, 13.5);
    const int mediumHeight = f.controller.panel()->height();

    // The same view pointer is used after each change, so the toast must restyle its view in place
    // instead of building another.
    f.theme.setAppearance(AppAppearance::light);
    EXPECT_EQ(view->grab().toImage().pixelColor(inside), QColor(248, 248, 250));
    f.theme.setFontSize(AppFontSize::large);
    EXPECT_DOUBLE_EQ(view->findChild<LineLimitedLabel*>()->font().pointSizeF() * 96 / 72, 15.5);
    // The panel is measured again for the larger text, still in its corner.
    EXPECT_GT(f.controller.panel()->height(), mediumHeight);
    EXPECT_EQ(f.controller.panel()->geometry().top(),
              QGuiApplication::primaryScreen()->availableGeometry().top() + 18);
}

} // namespace StudioToastControllerTestFile
