// Remembered window places on a real desktop: the prompt after a hot key, its
// buttons on the real toast, and the automatic placement of helper programs
// that desktop entries of the test's own name.
#include "menubar/FixtureProcess.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "recording/overlay/OtherApplication.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/OuterFrame.h"
#include "tools/windows/WindowManager.h"
#include "ui/ToastFixture.h"
#include "ui/toast/StudioToastView.h"
#include "ui/toast/ToastControls.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowMemoryDesktopTestFile {

namespace {

// Holds a JSON object with the arrays "rules" and "mutedApps".
const QString memoryKey = QStringLiteral("windows.appMemory.v1");

// Ties three real parts together: helper windows that resolve to desktop entries written here, a
// manager on the shared workspace, and a toast controller whose buttons can be pressed. A test
// waits until Workspace knows the helper by its entry before relying on a rule, since rules are
// matched by that id.
class WindowMemoryOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = QRectF(desktop::workArea());
        ASSERT_FALSE(area.isEmpty());
        // The helper programs' entries, in a data folder of the test's own.
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        // Our folder goes in front of the existing ones, so its entries are found first and the
        // system's stay reachable.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir.path()) + (savedDataDirs.isEmpty() ? "" : ":" + savedDataDirs));
        // The lower-case file name gives the application id, memory-fixture-a, and StartupWMClass
        // ties windows of class MemoryFixtureA to it. Exec lets the manager start the same helper
        // by itself.
        for (const char* letter : {"A", "B"})
            writeFile(dataDir.filePath(QStringLiteral("applications/memory-fixture-%1.desktop").arg(QString::fromLatin1(letter).toLower())),
                      QStringLiteral("[Desktop Entry]\nType=Application\nName=Memory Fixture %1\nExec=%2 --class MemoryFixture%1\n"
                                     "StartupWMClass=MemoryFixture%1\n")
                          .arg(QLatin1String(letter), QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_fixture_window"))
                          .toUtf8());
    }
    void TearDown() override
    {
        // Programs the manager started have no FixtureWindow to end them, so they are killed here.
        for (qint32 pid : launched)
            ::kill(pid, SIGKILL);
        // A variable that was unset comes back empty, which the XDG base directory rules treat
        // alike.
        qputenv("XDG_DATA_DIRS", savedDataDirs);
    }

    std::unique_ptr<WindowManager> makeManager()
    {
        WindowManager::Environment env = WindowManager::Environment::system();
        // Each toast is noted by title and also really shown: tests compare the list, while
        // press() needs the view. The title is noted first, so it is in the list by the time the
        // toast appears.
        env.showToast = [this](const WindowManager::Toast& toast) {
            toasts.append(toast.title);
            toast_.controller.show(toast.title, toast.subtitle, toast.symbol, std::nullopt, toast.options);
        };
        return std::make_unique<WindowManager>(settings, GlobalHotKeyRegistry::shared(), Workspace::shared(), env);
    }
    // Clicks the shown toast's button of that title.
    bool press(const QString& title)
    {
        // False when no toast is up or none of its buttons has the title, so a caller can assert
        // on it.
        if (!toast_.controller.view())
            return false;
        for (auto* button : toast_.controller.view()->findChildren<ToastActionButton*>()) {
            if (button->text() == title) {
                // Returning at once keeps the loop from touching the remaining buttons after a
                // click that may have closed the toast.
                button->click();
                return true;
            }
        }
        return false;
    }
    // False as long as Workspace does not know the pid or has not matched it to its desktop entry,
    // so it can be polled after a start.
    static bool isApplication(qint32 pid, const QString& bundleID)
    {
        const auto app = Workspace::shared().runningApplication(pid);
        return app && app->bundleIdentifier == bundleID;
    }
    // Gives the window a place that is none of the remembered ones. The outcome of the wait is not
    // passed on; callers notice a failed move only through their own frame checks.
    static void moveAway(quint32 window)
    {
        desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(window),
                                                QStringLiteral("-e"), QStringLiteral("0,400,200,700,500")});
        waitUntil([&] { return outerFrame(window).left() >= 390; });
    }
    bool activate(quint32 window, qint32 pid)
    {
        desktop::xdotool({QStringLiteral("windowactivate"), desktop::hex(window)});
        // Keys sent next act on the application in front, so the test holds back until Workspace
        // reports it.
        return waitUntil([&] { return Workspace::shared().frontmostApplicationPID() == pid; });
    }
    // Allows one pixel on each value, since halves of odd sizes are rounded.
    static bool sameFrame(const QRectF& a, const QRectF& b)
    {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1
               && std::abs(a.height() - b.height()) <= 1;
    }
    // On a timeout, says which frames the window went through and when.
    static ::testing::AssertionResult frameBecomes(quint32 window, const QRectF& expected, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        QStringList seen;
        QRectF last;
        const bool reached = waitUntil([&] {
            const QRectF frame = outerFrame(window);
            // Notes a frame only when it differs from the last one. The first is noted in any
            // case, as it could equal the empty `last`.
            if (seen.isEmpty() || frame != last)
                seen << QStringLiteral("%1 ms: %2").arg(clock.elapsed()).arg(QString::fromStdString(::testing::PrintToString(frame)));
            last = frame;
            return sameFrame(frame, expected);
        }, timeoutMs);
        if (reached)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "frames seen: " << seen.join(QStringLiteral("; ")).toStdString();
    }
    QRectF leftHalf() const { return {area.x(), area.y(), std::round(area.width() / 2), area.height()}; }
    QRectF rightHalf() const
    {
        // Measured back from the right edge, so the rounding never leaves a gap there: in an area
        // 1001 wide the half is 501 and starts at 500.
        const double width = std::round(area.width() / 2);
        return {area.x() + area.width() - width, area.y(), width, area.height()};
    }
    // Read afresh on each call. Missing or unreadable data gives an empty object, so lookups in it
    // yield empty values rather than fail.
    QJsonObject stored() const { return QJsonDocument::fromJson(settings.dataValue(memoryKey)).object(); }
    // The pid of a running application of that id.
    static std::optional<qint32> runningPID(const QString& bundleID)
    {
        // The first match in the workspace's list, or nothing if the application does not run.
        for (const WorkspaceApplication& app : Workspace::shared().runningApplications())
            if (app.bundleIdentifier == bundleID)
                return app.pid;
        return std::nullopt;
    }

    QTemporaryDir dataDir;
    QByteArray savedDataDirs;
    QTemporaryDir dir;
    // Lives through the whole test, so rules saved by one manager are there for the next.
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    ToastFixture toast_;
    QStringList toasts;
    QRectF area;
    // Filled by the tests with pids that TearDown must end.
    QList<qint32> launched;
};

QByteArray storedRules(const QString& rules)
{
    // Takes one or more rules already joined by commas; an empty text gives a valid memory without
    // rules.
    return (QStringLiteral(R"({"rules":[)") + rules + QStringLiteral(R"(],"mutedApps":[]})")).toUtf8();
}

QString storedRule(const QString& bundleID, const QString& action)
{
    // The id serves as the name too. Fraction index 0 is the half, and the rule answers for a
    // desktop with a single display.
    return QStringLiteral(R"({"bundleID":"%1","appName":"%1","action":"%2","fractionIndex":0,)"
                          R"("displayContext":"singleDisplay","updatedAt":1})")
        .arg(bundleID, action);
}

} // namespace

TEST_F(WindowMemoryOnDesktop, ThePromptRemembersAPlaceThatARelaunchGetsBackThenUpdatesMutesAndEdits)
{
    // Optional, so that emplace can later end this program and start another in its place.
    std::optional<FixtureWindow> fixture(std::in_place, QStringList{QStringLiteral("--class"), QStringLiteral("MemoryFixtureA")});
    ASSERT_FALSE(fixture->window().isEmpty());
    quint32 id = fixture->window().toUInt();
    // The prompt names the application by its desktop entry, so the match has to be made before
    // the key is pressed.
    ASSERT_TRUE(waitUntil([&] { return isApplication(fixture->pid(), QStringLiteral("memory-fixture-a")); }));
    moveAway(id);
    auto manager = makeManager();
    manager->start();
    ASSERT_TRUE(activate(id, fixture->pid()));

    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+Left")});
    ASSERT_TRUE(waitUntil([&] { return toasts.contains(QStringLiteral("Remember Memory Fixture A → Left Half?")); }))
        << toasts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sameFrame(outerFrame(id), leftHalf()));
    ASSERT_TRUE(press(QStringLiteral("Remember")));
    // Read without waiting: the button's click has to store the rule before it returns.
    const QJsonArray rules = stored().value(QStringLiteral("rules")).toArray();
    ASSERT_EQ(rules.size(), 1);
    const QJsonObject rule = rules.first().toObject();
    EXPECT_EQ(rule.value(QStringLiteral("bundleID")).toString(), QStringLiteral("memory-fixture-a"));
    EXPECT_EQ(rule.value(QStringLiteral("action")).toString(), QStringLiteral("leftHalf"));
    // Compared as a JSON value, because toInt() would turn a missing index into 0 as well.
    EXPECT_EQ(rule.value(QStringLiteral("fractionIndex")), QJsonValue(0));
    EXPECT_EQ(rule.value(QStringLiteral("displayContext")).toString(), QStringLiteral("singleDisplay"));
    EXPECT_EQ(toasts.last(), QStringLiteral("Saved Memory Fixture A → Left Half"));

    // Quit and started again: its new window, elsewhere, goes to the left half.
    fixture.emplace(QStringList{QStringLiteral("--class"), QStringLiteral("MemoryFixtureA")});
    ASSERT_FALSE(fixture->window().isEmpty());
    id = fixture->window().toUInt();
    // No key is pressed here; the manager places the window because it saw the launch.
    EXPECT_TRUE(frameBecomes(id, leftHalf())) << ::testing::PrintToString(outerFrame(id));

    // Another place: the update prompt, then silence.
    ASSERT_TRUE(activate(id, fixture->pid()));
    toasts.clear();
    // The right half differs from the stored left half, which is what raises the update prompt.
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+Right")});
    ASSERT_TRUE(waitUntil([&] { return toasts.contains(QStringLiteral("Update Memory Fixture A position?")); }))
        << toasts.join(QLatin1Char('\n')).toStdString();
    // Mutes the application but does not take over the new place; the rule still says left half.
    ASSERT_TRUE(press(QStringLiteral("Don't Ask Again")));
    EXPECT_EQ(stored().value(QStringLiteral("mutedApps")).toArray().first().toObject().value(QStringLiteral("bundleID")),
              QJsonValue(QStringLiteral("memory-fixture-a")));
    toasts.clear();
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+Up")});
    // Muting silences the prompt only: the key itself must still place the window.
    ASSERT_TRUE(frameBecomes(id, QRectF(area.x(), area.y(), area.width(), std::round(area.height() / 2))))
        << ::testing::PrintToString(outerFrame(id));
    // A prompt could follow the placement a little later, so the list has to stay empty for a
    // while and not just at this moment.
    EXPECT_TRUE(holdsFor(300, [&] { return toasts.isEmpty(); })) << toasts.join(QLatin1Char('\n')).toStdString();

    // Editing the rule's action takes effect at once and un-silences.
    manager->updateRuleAction(QStringLiteral("memory-fixture-a|singleDisplay"), WindowAction::maximize);
    const QJsonObject edited = stored().value(QStringLiteral("rules")).toArray().first().toObject();
    EXPECT_EQ(edited.value(QStringLiteral("action")).toString(), QStringLiteral("maximize"));
    EXPECT_FALSE(edited.contains(QStringLiteral("fractionIndex")));
    EXPECT_TRUE(stored().value(QStringLiteral("mutedApps")).toArray().isEmpty());
    EXPECT_TRUE(frameBecomes(id, area)) << ::testing::PrintToString(outerFrame(id));
}

TEST_F(WindowMemoryOnDesktop, PositionAllPlacesEveryRunningApplicationAndARuleRowStartsOneThatIsNot)
{
    settings.setData(memoryKey, storedRules(storedRule(QStringLiteral("memory-fixture-a"), QStringLiteral("leftHalf"))
                                            + QLatin1Char(',')
                                            + storedRule(QStringLiteral("memory-fixture-b"), QStringLiteral("rightHalf"))));
    {
        // The inner block ends both helpers when it closes, which sets up the second half of the
        // test with nothing running.
        FixtureWindow a({QStringLiteral("--class"), QStringLiteral("MemoryFixtureA")});
        FixtureWindow b({QStringLiteral("--class"), QStringLiteral("MemoryFixtureB")});
        ASSERT_FALSE(a.window().isEmpty());
        ASSERT_FALSE(b.window().isEmpty());
        // Only applications that Workspace has matched to their entries can be placed, so both
        // must be known or the count in the toast would fall short.
        ASSERT_TRUE(waitUntil([&] {
            return isApplication(a.pid(), QStringLiteral("memory-fixture-a"))
                   && isApplication(b.pid(), QStringLiteral("memory-fixture-b"));
        }));
        moveAway(a.window().toUInt());
        moveAway(b.window().toUInt());
        auto manager = makeManager();
        // Works without start(), as it needs neither hot keys nor launch events.
        manager->applyAllSavedLayouts();
        EXPECT_EQ(toasts, QStringList{QStringLiteral("Positioned 2 app windows")});
        EXPECT_TRUE(frameBecomes(a.window().toUInt(), leftHalf())) << ::testing::PrintToString(outerFrame(a.window().toUInt()));
        EXPECT_TRUE(frameBecomes(b.window().toUInt(), rightHalf())) << ::testing::PrintToString(outerFrame(b.window().toUInt()));
    }
    // The end of a process reaches Workspace with a delay; asking for the layouts sooner could
    // still find an application that has gone.
    ASSERT_TRUE(waitUntil([&] { return !runningPID(QStringLiteral("memory-fixture-a")) && !runningPID(QStringLiteral("memory-fixture-b")); }));
    auto manager = makeManager();
    toasts.clear();
    manager->applyAllSavedLayouts();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("No matching app windows open")});

    // The rule row's command starts the application from its entry and places it.
    manager->openAndApplyRule(manager->rememberedRules().first(), true);
    std::optional<qint32> pid;
    // The assignment inside the condition keeps the pid of the successful look for the steps
    // below.
    ASSERT_TRUE(waitUntil([&] { return (pid = runningPID(QStringLiteral("memory-fixture-a"))).has_value(); }));
    // Noted before the next assertion, which could end the test and leave the program running.
    launched.append(*pid);
    const QList<ManagedWindow> windows = windowsOf(*pid);
    ASSERT_FALSE(windows.isEmpty());
    EXPECT_TRUE(frameBecomes(windows.first().window, leftHalf())) << ::testing::PrintToString(outerFrame(windows.first().window));
}

TEST_F(WindowMemoryOnDesktop, ADoubleClickOnTheTaskbarButtonPutsTheWindowBack)
{
    settings.setData(memoryKey, storedRules(storedRule(QStringLiteral("memory-fixture-a"), QStringLiteral("leftHalf"))));
    FixtureWindow a({QStringLiteral("--class"), QStringLiteral("MemoryFixtureA")});
    ASSERT_FALSE(a.window().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return isApplication(a.pid(), QStringLiteral("memory-fixture-a")); }));
    const quint32 id = a.window().toUInt();
    moveAway(id);
    // A taskbar along the bottom edge, which publishes the window's button on it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect's bottom() is the last row inside it, so on a 1080 high screen the bar starts at 1040
    // and its 40 rows end at 1079.
    const QRect bar(screen.left(), screen.bottom() - 39, screen.width(), 40);
    // Logs the mouse buttons it receives, which lets the test know when a click has arrived.
    FixtureWindow taskbar({QStringLiteral("--class"), QStringLiteral("FakeTaskbar"), QStringLiteral("--popup"),
                           QStringLiteral("%1,%2").arg(bar.left()).arg(bar.top()), QStringLiteral("--size"),
                           QStringLiteral("%1x%2").arg(bar.width()).arg(bar.height()), QStringLiteral("--log-buttons")});
    ASSERT_FALSE(taskbar.window().isEmpty());
    const QRect button(bar.left() + 200, bar.top() + 5, 150, 30);
    // _NET_WM_ICON_GEOMETRY is how a taskbar tells where a window's button lies: x, y, width and
    // height on the screen. It goes on the application's window, not on the taskbar's.
    ASSERT_EQ(desktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), desktop::hex(id), QStringLiteral("-f"),
                                                    QStringLiteral("_NET_WM_ICON_GEOMETRY"), QStringLiteral("32c"),
                                                    QStringLiteral("-set"), QStringLiteral("_NET_WM_ICON_GEOMETRY"),
                                                    QStringLiteral("%1,%2,%3,%4").arg(button.x()).arg(button.y())
                                                        .arg(button.width()).arg(button.height())}),
              QString());
    auto manager = makeManager();
    manager->start();
    // Watching needs a saved rule, so the settings had to be filled before the manager was made.
    ASSERT_TRUE(manager->dockDoubleClickController().isWatching());

    // A single click does nothing; a double click puts the window back.
    const QPoint at = button.center();
    desktop::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
    // The taskbar must get the click itself, which shows that the manager watches the mouse
    // without swallowing it.
    ASSERT_TRUE(waitUntil([&] { return taskbar.loggedLines().count(QStringLiteral("release 1")) == 1; }));
    // Watched for longer than the double-click interval, so the next clicks start afresh.
    EXPECT_FALSE(frameBecomes(id, leftHalf(), 1000));
    // The pointer still rests on the button from the move above. 80 ms between the clicks is short
    // enough to count as a double click.
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                      QStringLiteral("80"), QStringLiteral("1")});
    EXPECT_TRUE(frameBecomes(id, leftHalf())) << ::testing::PrintToString(outerFrame(id));
}

} // namespace WindowMemoryDesktopTestFile
