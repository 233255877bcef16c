/*
 * Holds the application's lifecycle preferences in memory and keeps them in step with two outside
 * sources. The stored ones are read from the settings store at construction; their setters write
 * every value back but signal only when it differs. The onboarding display state lives in memory
 * only and starts afresh with each object. Launch at login is not stored here at all: the login
 * item is asked for its status, and the cached copy follows it. The free functions at the end
 * replace the running process with a new one.
 */
#include "app/core/AppLifecyclePreferences.h"

#include "app/core/DockIconPolicy.h"
#include "platform/SettingsStore.h"
#include "services/LocalizationCenter.h"
#include "services/TextFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }
} // namespace

AppLifecyclePreferences::AppLifecyclePreferences(SettingsStore& settings, LoginItem loginItem, QObject* parent)
    : QObject(parent), settings_(settings), loginItem_(std::move(loginItem)),
      onboardingPresentationID_(QUuid::createUuid())
{
    // Fields are assigned directly, so loading emits no change signals. The second argument is the
    // value for a missing key: the drop shelf starts enabled, the other switches off.
    hideDockIcon_ = settings_.boolValue(key(hideDockIconKey), false);
    startMinimizedToMenuBar_ = settings_.boolValue(key(startMinimizedKey), false);
    hasCompletedOnboarding_ = settings_.boolValue(key(onboardingCompletedKey), false);
    screenDropShelfEnabled_ = settings_.boolValue(key(dropShelfEnabledKey), true);
    screenDropShelfPosition_ = dropShelfPositionFromString(settings_.stringValue(key(dropShelfPositionKey)));

    refreshLaunchAtLoginStatus();

    // An autostart entry changed by the desktop's own settings shows on return.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The zero timer runs the refresh on a later pass of the event loop, outside the signal's
        // delivery. Without a QGuiApplication the cast gives null, and nothing is connected.
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                QTimer::singleShot(0, this, &AppLifecyclePreferences::refreshLaunchAtLoginStatus);
        });
    }
}

AppLifecyclePreferences& AppLifecyclePreferences::shared()
{
    // Built on the first call and never deleted. That call has to come after the QGuiApplication
    // exists, because the constructor looks for it just once.
    static auto* preferences = new AppLifecyclePreferences(SettingsStore::shared(), LoginItem());
    return *preferences;
}

void AppLifecyclePreferences::setHideDockIcon(bool value)
{
    // Compared before the assignment, which would otherwise hide the difference.
    const bool changed = value != hideDockIcon_;
    hideDockIcon_ = value;
    settings_.setBool(key(hideDockIconKey), value);
    if (changed)
        Q_EMIT hideDockIconChanged(value);
    // Runs even for an unchanged value, so setting the same value again reapplies the policy.
    // Listeners of the signal have been called by then.
    applyDockIconPolicy(true);
}

void AppLifecyclePreferences::setStartMinimizedToMenuBar(bool value)
{
    const bool changed = value != startMinimizedToMenuBar_;
    startMinimizedToMenuBar_ = value;
    settings_.setBool(key(startMinimizedKey), value);
    if (changed)
        Q_EMIT startMinimizedToMenuBarChanged(value);
}

void AppLifecyclePreferences::setHasCompletedOnboarding(bool value)
{
    const bool changed = value != hasCompletedOnboarding_;
    hasCompletedOnboarding_ = value;
    settings_.setBool(key(onboardingCompletedKey), value);
    if (changed)
        Q_EMIT hasCompletedOnboardingChanged(value);
}

void AppLifecyclePreferences::setScreenDropShelfEnabled(bool value)
{
    const bool changed = value != screenDropShelfEnabled_;
    screenDropShelfEnabled_ = value;
    settings_.setBool(key(dropShelfEnabledKey), value);
    if (changed)
        Q_EMIT screenDropShelfEnabledChanged(value);
}

void AppLifecyclePreferences::setScreenDropShelfPosition(DropShelfPosition value)
{
    const bool changed = value != screenDropShelfPosition_;
    screenDropShelfPosition_ = value;
    // Stored as text; the constructor turns it back with dropShelfPositionFromString, so the two
    // conversions have to stay in agreement.
    settings_.setString(key(dropShelfPositionKey), toString(value));
    if (changed)
        Q_EMIT screenDropShelfPositionChanged(value);
}

void AppLifecyclePreferences::setShowOnboarding(bool value)
{
    // Nothing is written to the settings store here, so an unchanged value can return at once.
    if (value == showOnboarding_)
        return;
    showOnboarding_ = value;
    Q_EMIT showOnboardingChanged(value);
}

void AppLifecyclePreferences::setOnboardingInitialStep(int step)
{
    if (step == onboardingInitialStep_)
        return;
    onboardingInitialStep_ = step;
    Q_EMIT onboardingInitialStepChanged(step);
}

void AppLifecyclePreferences::setOnboardingPresentationID(const QUuid& id)
{
    if (id == onboardingPresentationID_)
        return;
    onboardingPresentationID_ = id;
    Q_EMIT onboardingPresentationIDChanged(id);
}

void AppLifecyclePreferences::applyDockIconPolicy(bool reassertWindows)
{
    // Created on first use and kept for later calls. The flag is inverted on the way:
    // hideDockIcon_ true passes false as the first argument.
    if (!dockPolicy_)
        dockPolicy_ = new DockIconPolicy(this);
    dockPolicy_->apply(!hideDockIcon_, reassertWindows);
}

void AppLifecyclePreferences::setLaunchAtLoginState(bool enabled, bool requiresApproval, std::optional<QString> note)
{
    // One signal covers all three values, so a change in any of them is enough. The note must be
    // compared before it is moved from below.
    const bool changed = enabled != launchAtLoginEnabled_ || requiresApproval != launchAtLoginRequiresApproval_
        || note != launchAtLoginStatusNote_;
    launchAtLoginEnabled_ = enabled;
    launchAtLoginRequiresApproval_ = requiresApproval;
    launchAtLoginStatusNote_ = std::move(note);
    if (changed)
        Q_EMIT launchAtLoginChanged();
}

// Copies the login item's real status into the cached state. When it is enabled, the note is
// cleared; otherwise the present note is passed back in, so an error that setLaunchAtLogin has
// just recorded survives.
void AppLifecyclePreferences::refreshLaunchAtLoginStatus()
{
    // The autostart folder needs no approval, so that state never arises here.
    if (loginItem_.status() == LoginItem::Status::enabled)
        setLaunchAtLoginState(true, false, std::nullopt);
    else
        setLaunchAtLoginState(false, false, launchAtLoginStatusNote_);
}

void AppLifecyclePreferences::setLaunchAtLogin(bool enabled)
{
    // Drops the note of an earlier attempt first, since the refresh below would keep it while the
    // item is off. If registering then fails with the item still off, the new error is recorded
    // and the refresh leaves it in place.
    setLaunchAtLoginState(launchAtLoginEnabled_, launchAtLoginRequiresApproval_, std::nullopt);
    const auto result = enabled ? loginItem_.registerItem() : loginItem_.unregisterItem();
    if (!result)
        setLaunchAtLoginState(launchAtLoginEnabled_, launchAtLoginRequiresApproval_, result.error());
    refreshLaunchAtLoginStatus();
}

std::expected<void, QString> startReplacementInstance(const QString& program, const QStringList& arguments,
                                                      const std::function<void()>& quit)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Setting a process environment replaces the inherited one, so it starts as a full copy with
    // this process's ID added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIMORA_RELAUNCH_WAIT_PID"), QString::number(::getpid()));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    // quit runs only after the new process has started; on failure the caller gets the error text
    // and this instance carries on.
    if (!process.startDetached())
        return std::unexpected(process.errorString());
    quit();
    return {};
}

void relaunchApplication()
{
    const auto started = startReplacementInstance(QCoreApplication::applicationFilePath(), {}, [] {
        // Quitting is left to the event loop, so this function returns to its caller first.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    if (!started)
        QMessageBox::warning(nullptr, QStringLiteral("Brimora"),
                             formatText(localized(QStringLiteral("Brimora could not restart: %@")), {started.error()}));
}
