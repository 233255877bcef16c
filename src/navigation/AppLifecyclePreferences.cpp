/*
 * Keeps the desktop-related preferences in memory, writes the persisted ones to the settings store
 * and signals changes. Setters store first, then update the field and emit, and the task-bar
 * setter finally applies its policy from the updated field. Start at login is not stored here: its
 * state is read back from the login item at construction, after each change and when the
 * application becomes active. The free functions at the end start a second process and let this
 * one quit only after that start succeeded.
 */
#include "navigation/AppLifecyclePreferences.h"

#include "framework/AssignChanged.h"
#include "navigation/TaskbarEntryPolicy.h"
#include "framework/StudioLocalizableError.h"
#include "platform/Logging.h"
#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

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
    // The fields are filled directly instead of through the setters, so construction writes
    // nothing back, emits none of their signals and leaves the task bar alone until
    // applyTaskbarEntryPolicy is called.
    hideDockIcon_ = settings_.boolValue(key(hideDockIconKey), false);
    startMinimizedToMenuBar_ = settings_.boolValue(key(startMinimizedKey), false);
    hasCompletedOnboarding_ = settings_.boolValue(key(onboardingCompletedKey), false);

    refreshLaunchAtLoginStatus();

    // An autostart entry changed by the desktop's own settings shows on return.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The zero timer puts the check off until control returns to the event loop, and its
        // context object drops the call if this object is gone by then.
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                QTimer::singleShot(0, this, &AppLifecyclePreferences::refreshLaunchAtLoginStatus);
        });
    }
}

AppLifecyclePreferences& AppLifecyclePreferences::shared()
{
    // Created on first use and not deleted, so it outlasts static destruction. The application
    // object must exist by then, or the constructor finds no instance to connect to.
    static auto* preferences = new AppLifecyclePreferences(SettingsStore::shared(), LoginItem());
    return *preferences;
}

template <typename T>
void AppLifecyclePreferences::assign(T& field, const T& value, void (AppLifecyclePreferences::*changed)(T))
{
    if (assignChanged(field, value))
        Q_EMIT(this->*changed)(value);
}

// Persisted fields are stored on every assignment, also of an equal value.
void AppLifecyclePreferences::setHideDockIcon(bool value)
{
    settings_.setBool(key(hideDockIconKey), value);
    assign(hideDockIcon_, value, &AppLifecyclePreferences::hideDockIconChanged);
    // Runs after the assignment because the policy reads hideDockIcon_, and also for an equal
    // value, so setting it again reasserts the windows.
    applyTaskbarEntryPolicy(true);
}

void AppLifecyclePreferences::setStartMinimizedToMenuBar(bool value)
{
    settings_.setBool(key(startMinimizedKey), value);
    assign(startMinimizedToMenuBar_, value, &AppLifecyclePreferences::startMinimizedToMenuBarChanged);
}

void AppLifecyclePreferences::setHasCompletedOnboarding(bool value)
{
    settings_.setBool(key(onboardingCompletedKey), value);
    assign(hasCompletedOnboarding_, value, &AppLifecyclePreferences::hasCompletedOnboardingChanged);
}

void AppLifecyclePreferences::setShowOnboarding(bool value)
{
    assign(showOnboarding_, value, &AppLifecyclePreferences::showOnboardingChanged);
}

void AppLifecyclePreferences::setOnboardingInitialStep(int step)
{
    assign(onboardingInitialStep_, step, &AppLifecyclePreferences::onboardingInitialStepChanged);
}

void AppLifecyclePreferences::setOnboardingPresentationID(const QUuid& id)
{
    assign(onboardingPresentationID_, id, &AppLifecyclePreferences::onboardingPresentationIDChanged);
}

void AppLifecyclePreferences::applyTaskbarEntryPolicy(bool reassertWindows)
{
    // Created at the first call and owned through its Qt parent, so it is destroyed with this
    // object.
    if (!taskbarPolicy_)
        taskbarPolicy_ = new TaskbarEntryPolicy(this);
    taskbarPolicy_->apply(!hideDockIcon_, reassertWindows);
}

void AppLifecyclePreferences::setLaunchAtLoginState(bool enabled, bool requiresApproval, std::optional<QString> note)
{
    // Compared before the fields are overwritten and the note is moved away; one signal then
    // covers all three values.
    const bool changed = enabled != launchAtLoginEnabled_ || requiresApproval != launchAtLoginRequiresApproval_
        || note != launchAtLoginStatusNote_;
    launchAtLoginEnabled_ = enabled;
    launchAtLoginRequiresApproval_ = requiresApproval;
    launchAtLoginStatusNote_ = std::move(note);
    if (changed)
        Q_EMIT launchAtLoginChanged();
}

// Enabled clears the note, while not enabled passes the present one back in, so the error from a
// failed registration survives later refreshes.
void AppLifecyclePreferences::refreshLaunchAtLoginStatus()
{
    // The autostart folder needs no approval, so that state never arises here.
    if (loginItem_.status() == LoginItem::Status::enabled)
        setLaunchAtLoginState(true, false, std::nullopt);
    else
        setLaunchAtLoginState(false, false, launchAtLoginStatusNote_);
}

// The old note goes first so that an earlier error does not outlive a new attempt. The flag is not
// set from the argument: the final refresh reads the real status, so a failed registration ends as
// not enabled with its error as the note.
void AppLifecyclePreferences::setLaunchAtLogin(bool enabled)
{
    setLaunchAtLoginState(launchAtLoginEnabled_, launchAtLoginRequiresApproval_, std::nullopt);
    const auto result = enabled ? loginItem_.registerItem() : loginItem_.unregisterItem();
    if (!result)
        setLaunchAtLoginState(launchAtLoginEnabled_, launchAtLoginRequiresApproval_, userFacingMessage(result.error()));
    refreshLaunchAtLoginStatus();
}

std::expected<void, QString> startReplacementInstance(const QString& program, const QStringList& arguments,
                                                      const std::function<void()>& quit)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // setProcessEnvironment replaces the whole environment, so the copy starts from this process's
    // own and adds the pid the new process waits for.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIMORA_RELAUNCH_WAIT_PID"), QString::number(::getpid()));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    // On failure the error is returned and quit is not called, which keeps this process running.
    if (!process.startDetached())
        return std::unexpected(process.errorString());
    quit();
    return {};
}

void relaunchApplication()
{
    const auto started = startReplacementInstance(QCoreApplication::applicationFilePath(), {}, [] {
        // Quitting is queued on the event loop, so the current call can return before the
        // application begins to shut down.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    if (!started) {
        qCWarning(lcApp, "Brimora could not restart: %s", qPrintable(started.error()));
        QMessageBox::warning(nullptr, QStringLiteral("Brimora"),
                             formatText(localized(QStringLiteral("Brimora could not restart: %@")), {started.error()}));
    }
}
