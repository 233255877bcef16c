/*
 * Ties global hot keys to capture actions and carries each result to its destinations. A hot key
 * queues perform(), which starts the matching capture and passes a usable image on to delivery,
 * text recognition or pinning. deliverCapture() encodes once in the background for the clipboard
 * and the history, while the toast or the hand-over to the studio happens without waiting for
 * that. The controller keeps the shortcut overrides, one pending image for the studio and a
 * delivery counter that tells whether a late copy failure still belongs to the newest capture.
 */
#include "screenshot/capture/ScreenshotShortcutController.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "framework/jobs/JobEngine.h"
#include "platform/SettingsStore.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureClipboard.h"
#include "screenshot/capture/CaptureFileNames.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/CaptureSource.h"
#include "screenshot/capture/CaptureTextRecognition.h"
#include "screenshot/capture/CaptureToastController.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ToolTheme.h"
#include "ui/toast/StudioToastController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

namespace {

using Action = ScreenshotShortcutController::Action;

// One action's fixed data. rawValue is also the member name in the stored JSON, so renaming it
// makes a user's saved shortcut for that action fall back to the default.
struct ActionInfo {
    Action action;
    const char* rawValue;
    int keyCode;
    QString title;
};

// Declaration order; the key codes are those of the US layout.
const QList<ActionInfo>& actionTable()
{
    static const QList<ActionInfo> table{
        {Action::allInOne, "allInOne", 18, BRIMORA_TEXT("All-In-One Capture")},
        {Action::captureArea, "captureArea", 21, BRIMORA_TEXT("Capture Area")},
        {Action::capturePreviousArea, "capturePreviousArea", 15, BRIMORA_TEXT("Capture Previous Area")},
        {Action::scrollingCapture, "scrollingCapture", 1, BRIMORA_TEXT("Scrolling Capture")},
        {Action::captureWindow, "captureWindow", 23, BRIMORA_TEXT("Capture Window")},
        {Action::captureFullScreen, "captureFullScreen", 20, BRIMORA_TEXT("Capture Full Screen")},
        {Action::captureText, "captureText", 19, BRIMORA_TEXT("Capture Text")},
        {Action::pinArea, "pinArea", 35, BRIMORA_TEXT("Pin Area to Screen")},
        {Action::toggleDesktopIcons, "toggleDesktopIcons", 2, BRIMORA_TEXT("Hide / Show Desktop Icons")},
    };
    return table;
}

// Uses the enumerator's value as the row number, so the table must follow the enum's order with no
// gaps; a misplaced row would give actions each other's titles and keys.
const ActionInfo& info(Action action) { return actionTable()[int(action)]; }

constexpr int defaultModifiers = KeyCombo::controlKey | KeyCombo::shiftKey; // 4608
constexpr int textSubtitleLength = 70;
constexpr double failureToastSeconds = 5;

} // namespace

const QList<Action>& ScreenshotShortcutController::allActions()
{
    // Built once from the table, so a new row there also takes part in hot key registration.
    static const QList<Action> all = [] {
        QList<Action> actions;
        for (const ActionInfo& row : actionTable())
            actions.append(row.action);
        return actions;
    }();
    return all;
}

QString ScreenshotShortcutController::toString(Action action) { return QLatin1String(info(action).rawValue); }

std::optional<Action> ScreenshotShortcutController::fromString(const QString& rawValue)
{
    // The match is exact, including case. loadShortcuts() relies on the empty result to skip names
    // it does not know.
    for (const ActionInfo& row : actionTable()) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.action;
    }
    return std::nullopt;
}

QString ScreenshotShortcutController::title(Action action) { return info(action).title; }

// Defaults differ only in the key: captureArea gives key code 21 with modifiers 4608.
KeyCombo ScreenshotShortcutController::defaultCombo(Action action) { return {info(action).keyCode, defaultModifiers}; }

ScreenshotShortcutController::ScreenshotShortcutController(SettingsStore& defaults, QObject* parent)
    : ScreenshotShortcutController(defaults, Services{}, parent)
{
}

ScreenshotShortcutController::ScreenshotShortcutController(SettingsStore& defaults, Services services, QObject* parent)
    : QObject(parent), defaults_(defaults), services_(std::move(services))
{
    // Missing functions are filled in once here, while missing service pointers stay null and are
    // replaced by the shared instance in the accessors below.
    if (!services_.makeHotKey)
        services_.makeHotKey = &GlobalHotKey::create;
    if (!services_.showCaptureToast) {
        services_.showCaptureToast = [](const QImage& image, const QString& title, const QString& subtitle,
                                        std::function<void()> onSavePNG, std::function<void()> onPin,
                                        std::function<void()> onTap) {
            CaptureToastController::shared().show(image, title, subtitle, std::move(onSavePNG), std::move(onPin),
                                                  std::move(onTap));
        };
    }
    if (!services_.clock)
        services_.clock = &QDateTime::currentDateTime;

    // Needs makeHotKey in place: a valid stored map goes through setShortcuts(), which registers
    // the hot keys right here.
    loadShortcuts();
    // The destructor does not remove this handler, so it checks through a QPointer that the
    // controller still exists. Only an aggressive purge gives up the pending image, and the signal
    // tells listeners that it is gone.
    purgeCenter().setHandler(purgeHandlerName, [self = QPointer(this)](const PurgeLevel& level) {
        if (!self || !level.isAggressive() || self->pendingCapturedImage_.isNull())
            return;
        self->pendingCapturedImage_ = QImage();
        Q_EMIT self->pendingCaptureChanged();
    });
}

ScreenshotShortcutController::~ScreenshotShortcutController() = default;

ScreenshotShortcutController& ScreenshotShortcutController::shared()
{
    // Never deleted, so it cannot be destroyed at exit before other statics that still use it.
    static auto* controller = new ScreenshotShortcutController(SettingsStore::shared());
    return *controller;
}

// An injected service wins over the shared one. The accessors that follow work alike and look the
// shared instance up at each use, so none of them is fetched before it is needed.
MemoryPurgeCenter& ScreenshotShortcutController::purgeCenter() const
{
    return services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
}

AppNavigation& ScreenshotShortcutController::navigation() const
{
    return services_.navigation ? *services_.navigation : AppNavigation::shared();
}

JobEngine& ScreenshotShortcutController::jobEngine() const
{
    return services_.jobEngine ? *services_.jobEngine : JobEngine::shared();
}

StudioToastController& ScreenshotShortcutController::studioToasts() const
{
    return services_.studioToasts ? *services_.studioToasts : StudioToastController::shared();
}

CaptureHistoryStore& ScreenshotShortcutController::history() const
{
    return services_.history ? *services_.history : CaptureHistoryStore::shared();
}

PinnedScreenshotManager& ScreenshotShortcutController::pins() const
{
    return services_.pins ? *services_.pins : PinnedScreenshotManager::shared();
}

DesktopIconHider& ScreenshotShortcutController::desktopIcons() const
{
    return services_.desktopIcons ? *services_.desktopIcons : DesktopIconHider::shared();
}

AllInOneCaptureHUDController& ScreenshotShortcutController::captureHUD() const
{
    return services_.captureHUD ? *services_.captureHUD : AllInOneCaptureHUDController::shared();
}

// ---- Shortcuts ----

std::optional<KeyCombo> ScreenshotShortcutController::combo(Action action) const
{
    // Three cases: no entry means the default combo, an entry with a value means that combo, and
    // an entry without one means the user switched the shortcut off.
    const auto entry = shortcuts_.constFind(action);
    return entry != shortcuts_.constEnd() ? *entry : std::optional(defaultCombo(action));
}

void ScreenshotShortcutController::setCombo(const std::optional<KeyCombo>& combo, Action action)
{
    auto shortcuts = shortcuts_;
    // An empty combo is stored rather than removed, since removing the entry would bring the
    // default back.
    shortcuts.insert(action, combo);
    setShortcuts(std::move(shortcuts));
}

// An empty map holds no overrides, so combo() answers with the default for each action.
void ScreenshotShortcutController::restoreDefaults() { setShortcuts({}); }

// The one path by which the map changes, which keeps memory, store and registered hot keys in
// step. shortcutsChanged goes out before registration, so listeners learn about conflicts
// separately, from conflictsChanged.
void ScreenshotShortcutController::setShortcuts(QHash<Action, std::optional<KeyCombo>> shortcuts)
{
    shortcuts_ = std::move(shortcuts);
    Q_EMIT shortcutsChanged();
    saveShortcuts();
    registerHotKeys();
}

// Reads the overrides back, leaving the defaults in force when the key is absent or its data is no
// JSON object. For example {"captureArea":null} switches that shortcut off and leaves the others
// on their defaults.
void ScreenshotShortcutController::loadShortcuts()
{
    if (!defaults_.contains(shortcutsKey))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(defaults_.dataValue(shortcutsKey), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // Any malformed member spoils the whole map, as with a strict decoder;
    // members that name no action are dropped.
    QHash<Action, std::optional<KeyCombo>> shortcuts;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        // Stays empty for a JSON null, which stands for a shortcut switched off.
        std::optional<KeyCombo> combo;
        if (!member.value().isNull()) {
            // Leaving here is harmless to the current state, because the map is built locally and
            // only assigned once the loop has finished.
            if (!member.value().isObject())
                return;
            const auto decoded = KeyCombo::fromJsonObject(member.value().toObject());
            if (!decoded)
                return;
            combo = *decoded;
        }
        if (const auto action = fromString(member.key()))
            shortcuts.insert(*action, combo);
    }
    // This also saves, so members with unknown names disappear from the store on the first
    // successful load.
    setShortcuts(std::move(shortcuts));
}

void ScreenshotShortcutController::saveShortcuts()
{
    QJsonObject object;
    // Only overrides are written, with null for a switched-off shortcut. Actions the user never
    // touched therefore follow the table if its defaults change.
    for (auto entry = shortcuts_.constBegin(); entry != shortcuts_.constEnd(); ++entry)
        object.insert(toString(entry.key()), entry.value() ? QJsonValue(entry.value()->toJsonObject()) : QJsonValue());
    defaults_.setData(shortcutsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void ScreenshotShortcutController::registerHotKeys()
{
    // Asks combo() for each action, so shortcuts_ must already hold the new map by the time this
    // runs.
    if (hotKeys_.reregister(allActions(), [this](Action action) { return combo(action); }, services_.makeHotKey, this,
                            [this](Action action) { handleHotKey(action); }))
        Q_EMIT conflictsChanged();
}

void ScreenshotShortcutController::handleHotKey(Action action)
{
    // Queued so that the hot key's own callback returns before a capture starts opening windows.
    // Qt discards the call if the controller is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, action] { perform(action, true, CaptureTimerDelay::off); }, Qt::QueuedConnection);
}

void ScreenshotShortcutController::start()
{
    // Later calls do nothing. Without a stored map this is what first registers the default hot
    // keys.
    if (started_)
        return;
    started_ = true;
    registerHotKeys();
}

// ---- Dispatcher ----

QFuture<void> ScreenshotShortcutController::perform(Action action, bool showToast, CaptureTimerDelay delay)
{
    // Shared because the callbacks below are copied. Each branch has to finish it, or whoever
    // waits on the returned future would not see the action end.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ended = promise->future();
    // Makes the last step for the plain captures. A null image skips delivery but still finishes
    // the promise. The future ends when deliverCapture() returns, which may be before the
    // clipboard has the picture.
    const auto deliverAs = [this, showToast, promise](const QString& source) {
        return [this, showToast, promise, source](const QImage& image) {
            if (!image.isNull())
                deliverCapture(image, source, showToast);
            promise->finish();
        };
    };
    switch (action) {
    case Action::captureArea:
        thenWhileAlive(ScreenCaptures::captureArea(delay), this, deliverAs(CaptureSource::area()));
        break;
    case Action::capturePreviousArea:
        thenWhileAlive(ScreenCaptures::capturePreviousArea(delay), this, deliverAs(CaptureSource::previousArea()));
        break;
    case Action::captureFullScreen:
        // False keeps the application's own windows in the picture, whereas the area captures
        // leave them out.
        thenWhileAlive(ScreenCaptures::captureFullScreen(false, delay), this, deliverAs(CaptureSource::fullScreen()));
        break;
    case Action::captureWindow:
        thenWhileAlive(ScreenCaptures::captureWindow(delay), this, deliverAs(CaptureSource::window()));
        break;
    case Action::captureText:
        thenWhileAlive(ScreenCaptures::captureArea(delay), this, [this, showToast, promise](const QImage& image) {
            if (image.isNull()) {
                promise->finish();
                return;
            }
            // Here the promise waits for the second stage as well, so the action ends only after
            // recognition and its toast.
            thenWhileAlive(deliverRecognizedText(image, showToast), this, [promise] { promise->finish(); });
        });
        break;
    case Action::allInOne:
        // Toggling is the whole action, so the future ends at once even if the HUD stays open; the
        // delay and showToast have no effect here.
        captureHUD().toggle();
        promise->finish();
        break;
    case Action::toggleDesktopIcons:
        desktopIcons().toggle();
        promise->finish();
        break;
    case Action::pinArea:
        // Goes to the clipboard, the history and a pin directly instead of through
        // deliverCapture(), so no capture toast appears whatever showToast says.
        thenWhileAlive(ScreenCaptures::captureArea(delay), this, [this, promise](const QImage& image) {
            if (!image.isNull()) {
                ScreenCaptureHelper::copyImageToClipboard(image);
                history().add(image, CaptureSource::pinArea());
                pins().pin(image);
            }
            promise->finish();
        });
        break;
    case Action::scrollingCapture:
        // The session delivers its stitched image itself.
        thenWhileAlive(ScrollingCaptureSessionController::shared().startScrollingCapture(showToast), this,
                       [promise] { promise->finish(); });
        break;
    }
    return ended;
}

QFuture<void> ScreenshotShortcutController::deliverRecognizedText(const QImage& image, bool showToast)
{
    using CaptureTextRecognition::Result;
    // Copying the text is part of recognition, so it happens even when showToast is false and the
    // callback below returns early.
    auto recognized = CaptureTextRecognition::recognizeTextAndCopy(image, CaptureClipboard::shared());
    return thenWhileAlive(recognized, this, [this, image, showToast](const Result& text) {
        if (!showToast)
            return;
        // The copy of the image shares its pixels, so holding it in the toast is cheap and keeps
        // it available for a late click.
        const auto onTap = [self = QPointer(this), image] {
            if (self)
                self->openCaptureInStudio(image);
        };
        // Failed recognition and an empty text end in the same "No text detected" toast.
        if (text && !text->isEmpty()) {
            // Shows at most the first 70 characters as the subtitle. The two empty functions are
            // the save and pin actions, which a text capture does not offer.
            services_.showCaptureToast(image, localized(QStringLiteral("Copied text to clipboard")),
                                       CaptureTextRecognition::leadingCharacters(*text, textSubtitleLength), {},
                                       {}, onTap);
        } else {
            services_.showCaptureToast(image, localized(QStringLiteral("Recognized Text (OCR)")),
                                       localized(QStringLiteral("No text detected in selection.")), {}, {},
                                       onTap);
        }
    });
}

// ---- Delivery ----

bool ScreenshotShortcutController::studioShowsScreenshotTool() const
{
    // Both are needed: the screenshot tool can remain selected while the main window is hidden.
    const AppNavigation& nav = navigation();
    return nav.isMainWindowVisible() && nav.selection() == SidebarSelection::tool(ToolID::screenshot);
}

void ScreenshotShortcutController::deliverCapture(const QImage& image, const QString& source, bool showToast)
{
    // Numbers this capture, so a failure reported later can be compared with the newest number.
    const quint64 delivery = ++deliveries_;
    // Both take their place in line now: a slow encode of this capture must not
    // land over a newer capture's.
    const quint64 ticket = CaptureClipboard::shared().reserveWrite();
    const quint64 listed = history().reserveDelivery();
    // Runs on another thread with its own QImage copy, which shares the pixels, so this function
    // goes on to the toast without waiting.
    auto encoding = runComputing([image] { return ScreenCaptureHelper::encodeImage(image, false); });
    thenWhileAlive(encoding, this, [this, image, source, showToast, delivery, ticket, listed](const std::optional<QByteArray>& png) {
        if (png) {
            // One encoding serves the clipboard and the history.
            history().add(*png, image.width(), image.height(), source, listed);
            if (CaptureClipboard::shared().write(*png, ticket) == CaptureClipboard::Outcome::failed)
                reportCopyFailure(image, showToast, delivery);
            return;
        }
        // With no PNG to share, the history takes the image itself, still in the place reserved
        // above, and the clipboard makes its own attempt at encoding.
        history().add(image, source, listed);
        ScreenCaptureHelper::copyImageToClipboard(
            image, [self = QPointer(this), image, showToast, delivery](bool copied) {
                if (self && !copied)
                    self->reportCopyFailure(image, showToast, delivery);
            });
    });

    // With the tool in view the image goes straight to it, and also when no toast is wanted, as
    // there would be no card to click. Otherwise only the toast appears, and the studio gets the
    // image when the user clicks it.
    const bool studioShowsTool = studioShowsScreenshotTool();
    if (!showToast || studioShowsTool)
        handOver(image);
    // Shown before the clipboard write is known to have worked, which is why reportCopyFailure()
    // may have to replace it. A full HD capture reads "1920×1080 · Click to edit in Studio".
    if (showToast)
        showCaptureToast(image, localized(QStringLiteral("Screenshot Copied")),
                         formatText(localized(QStringLiteral("%d×%d · Click to edit in Studio")),
                                    {qint64(image.width()), qint64(image.height())}));
}

// Keeps a single pending image: a newer capture replaces one that was not picked up yet.
void ScreenshotShortcutController::handOver(const QImage& image)
{
    pendingCapturedImage_ = image;
    // A fresh ID for each hand-over lets a listener tell two apart even when the same image is
    // handed over twice.
    pendingCaptureID_ = QUuid::createUuid();
    Q_EMIT pendingCaptureChanged();
}

void ScreenshotShortcutController::showCaptureToast(const QImage& image, const QString& title,
                                                    const QString& subtitle)
{
    // The toast can outlive the controller, so each of its three actions checks this pointer
    // before calling back.
    const QPointer self(this);
    services_.showCaptureToast(
        image, title, subtitle,
        [self, image] {
            if (self)
                self->saveCaptureAsPNG(image);
        },
        [self, image] {
            if (self)
                self->pinCapture(image);
        },
        [self, image] {
            if (self)
                self->openCaptureInStudio(image);
        });
}

void ScreenshotShortcutController::reportCopyFailure(const QImage& image, bool showToast, quint64 delivery)
{
    // The card of this capture said "Copied"; it must not stand. A newer
    // capture's card is left alone and the failure gets a toast of its own.
    const QString title = localized(QStringLiteral("Screenshot Not Copied"));
    const QString message = localized(QStringLiteral("Could not put the screenshot on the clipboard."));
    // If capture 3 fails once capture 4 has begun, deliveries_ is 4, so the card on screen stays
    // and a separate failure toast is shown. Without toasts there is no card to replace, so the
    // failure is reported the same way.
    if (showToast && delivery == deliveries_)
        showCaptureToast(image, title, message);
    else
        showFailure(title, message);
}

void ScreenshotShortcutController::showFailure(const QString& title, const QString& message)
{
    StudioToastOptions options;
    options.duration = failureToastSeconds;
    studioToasts().show(title, message, QStringLiteral("exclamationmark.triangle.fill"),
                        ToolTheme::forKey(ToolThemeKey::screenshot), options);
}

// ---- The capture toast's actions ----

void ScreenshotShortcutController::saveCaptureAsPNG(const QImage& image)
{
    // Everything that depends on the controller, such as folder, policy and clock, is read here
    // first, so the background write works only on copies.
    const JobEngine& jobs = jobEngine();
    const OutputLocations places = jobs.outputLocations();
    const QString desktop = places.desktop.isEmpty() ? CaptureFileNames::desktopFolder() : places.desktop;
    // The name carries the time of saving, not of the capture, since the clock is read when the
    // user clicks.
    const QString baseName = CaptureFileNames::captureBaseName(services_.clock());
    // Nothing is written to this path as such. It tells the output policy where the file would go
    // by default, and the policy answers with the folder to use.
    const QUrl candidate = QUrl::fromLocalFile(desktop + QLatin1Char('/') + baseName + QStringLiteral(".png"));
    const QString folder = jobs.outputPolicy().outputDirectory(candidate, places);
    const QString note = QString::number(image.width()) + QStringLiteral("×") + QString::number(image.height());
    auto writing =
        runWaiting([image, folder, baseName] { return CaptureFileNames::writePNG(image, folder, baseName); });
    // On failure the user gets a toast and no job is recorded; on success the finished file is
    // entered as a completed job.
    thenWhileAlive(writing, this, [this, note](const std::expected<QUrl, JobError>& saved) {
        if (!saved) {
            showFailure(localized(QStringLiteral("Screenshot Not Saved")), saved.error().userFacingMessage());
            return;
        }
        // Takes the file name from the URL that writePNG() returned, so the title names the file
        // that was really written.
        const QString title = formatText(localized(QStringLiteral("Save %@ — %@")),
                                         {QStringLiteral("PNG"), saved->fileName()});
        jobEngine().recordCompletedJob(title, ToolID::screenshot, {*saved}, ArtifactKind::image, note, true);
    });
}

void ScreenshotShortcutController::pinCapture(const QImage& image)
{
    pins().pin(image);
}

void ScreenshotShortcutController::openCaptureInStudio(const QImage& image)
{
    // Handed over before the tool opens, so the image is already pending when the tool looks for
    // it.
    handOver(image);
    navigation().openTool(ToolID::screenshot);
}

// Clears the pending image and returns nothing, so the reader has to copy the image before calling
// this.
void ScreenshotShortcutController::takePendingCapturedImage()
{
    // Keeps a second call from sending another pendingCaptureChanged when nothing has changed.
    if (pendingCapturedImage_.isNull())
        return;
    pendingCapturedImage_ = QImage();
    Q_EMIT pendingCaptureChanged();
}
