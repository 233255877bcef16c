/*
 * Shows the recording options as checkboxes, with a box of microphone and camera settings below.
 * State runs one way: a control copies the setup's options, changes one field and writes them
 * back, and the resulting signal makes refresh() set the widgets. The desktop icons checkbox does
 * the same with the hider instead of the setup. Microphone, camera and keycap changes also lead to
 * permission checks while the section is visible. Texts are set apart from the widgets, so a
 * language change needs no rebuilding.
 */
#include "recording/session/RecordingOptionsSection.h"

#include "recording/session/RecordingSectionRows.h"
#include "recording/session/RecordingSessionStore.h"
#include "capture/DesktopIconHider.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/TintedPanel.h"
#include "ui/permissions/PermissionRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

using RecordingSectionRows::row;
using Option = RecordingOptionsSection::Option;
using Options = RecordingSetup::Options;

// Doubles as the localization keys. The order must match fields below: the first six titles pair
// with its six entries, and the seventh, without an entry, is the desktop icons option.
constexpr const char* optionTitles[] = {"System Audio",     "Microphone",    "Camera Bubble",
                                        "Auto-Zoom Clicks", "Smooth Cursor", "Show Keycaps",
                                        "Hide Desktop icons while recording"};

// The store's field behind each option but the desktop icons, which are the hider's.
bool Options::* const fields[] = {&Options::includeSystemAudio,      &Options::includeMicrophone,
                                  &Options::includeCameraBubble,     &Options::trackPointerForAutoZoom,
                                  &Options::smoothCustomCursor,      &Options::recordKeystrokes};

// Shows the device's name but carries its id, which the pickers' handlers read back from the item
// data.
void fillDevices(QComboBox* combo, const QList<DeviceInfo>& devices, const QString& selected)
{
    RecordingSectionRows::fill(
        combo, devices, [](const DeviceInfo& d) { return d.name; }, [](const DeviceInfo& d) { return d.id; }, selected);
}

} // namespace

RecordingOptionsSection::RecordingOptionsSection(RecordingSessionStore& store, DesktopIconHider& desktopHider,
                                                 ThemeManager& themeManager, LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), store_(store), desktopHider_(desktopHider), l10n_(l10n),
      theme_(ToolTheme::forKey(ToolThemeKey::recordScreen)), fontScale_(themeManager.fontScale())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* boxes = new QWidget(this);
    new StudioFlowLayout(16, 8, StudioFlowLayout::Alignment::leading, boxes);
    // Indexes 0 to 5 write a field of the options; index 6 falls past fields and goes to the
    // hider. The checkboxes keep this order in checkboxes_, on which refresh() and applyTexts()
    // rely.
    for (int i = 0; i < int(std::size(optionTitles)); ++i) {
        auto* box = new QCheckBox(boxes);
        if (i < int(std::size(fields))) {
            // The member pointer is captured by value because i has moved on by the time the box
            // is toggled. Copying the whole options first keeps the other fields as they are.
            connect(box, &QCheckBox::toggled, this, [this, field = fields[i]](bool on) {
                Options options = store_.setup().options();
                options.*field = on;
                store_.setup().setOptions(options);
            });
        } else {
            connect(box, &QCheckBox::toggled, &desktopHider_, &DesktopIconHider::setAutoHideDuringRecording);
        }
        boxes->layout()->addWidget(box);
        checkboxes_.append(box);
    }
    column->addWidget(boxes);
    buildDevicesBox(this);
    column->addWidget(devicesBox_);

    // The change handlers see every change of the three fields, whoever made it, but not the values at the start.
    auto seen = std::make_shared<Options>(store_.setup().options());
    connect(&store_.setup(), &RecordingSetup::optionsChanged, this, [this, seen] {
        const Options now = store_.setup().options();
        // Updated before anything else, and also while the section is hidden. A change made while
        // hidden is thus counted as seen and does not bring up a permission check later. If
        // microphone goes from off to on, before holds off and now holds on, and only that check
        // runs.
        const Options before = std::exchange(*seen, now);
        refresh();
        // The widgets follow changes made elsewhere too, but a hidden section must not send the
        // user to permission settings.
        if (!isVisible())
            return;
        if (now.includeMicrophone != before.includeMicrophone)
            ensureMediaAccess(now.includeMicrophone, Permission::microphone);
        if (now.includeCameraBubble != before.includeCameraBubble)
            ensureMediaAccess(now.includeCameraBubble, Permission::camera);
        if (now.recordKeystrokes != before.recordKeystrokes)
            promptAccessibilityIfNeeded(now.recordKeystrokes);
    });
    connect(&store_.setup(), &RecordingSetup::capturableChanged, this, &RecordingOptionsSection::refresh);
    connect(&desktopHider_, &DesktopIconHider::autoHideDuringRecordingChanged, this, &RecordingOptionsSection::refresh);
    // The page's texts, which need not be the shared ones (a page shown in another language).
    applyTexts();
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &RecordingOptionsSection::applyTexts);
}

// Creates the microphone row and the camera group once, without texts or device entries.
// applyTexts() names them, and refresh() fills the pickers and decides what is visible.
void RecordingOptionsSection::buildDevicesBox(QWidget* parent)
{
    devicesBox_ = new TintedPanel(10, 0.04, 0.08, parent);
    auto* column = new QVBoxLayout(devicesBox_);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    const auto caption = [this](QWidget* owner, std::optional<QFont::Weight> weight) {
        auto* label = new QLabel(owner);
        label->setFont(studioFont(StudioTextStyle::caption, fontScale_, weight));
        label->setForegroundRole(QPalette::PlaceholderText);
        return label;
    };
    const auto symbol = [this](const QString& name, QWidget* owner) {
        auto* view = new StudioSymbolView(name, studioFontSize(12, fontScale_), owner);
        view->setColor(theme_.primary);
        return view;
    };

    microphoneRow_ = new QWidget(devicesBox_);
    QHBoxLayout* mic = row(microphoneRow_, 8);
    mic->addWidget(symbol(QStringLiteral("mic.fill"), microphoneRow_));
    microphoneLabel_ = caption(microphoneRow_, QFont::Medium);
    mic->addWidget(microphoneLabel_);
    microphonePicker_ = new QComboBox(microphoneRow_);
    microphonePicker_->setMinimumWidth(160);
    microphonePicker_->setMaximumWidth(250);
    // activated fires only when the user picks an entry, so refilling the picker in refresh() does
    // not write a device back to the options.
    connect(microphonePicker_, &QComboBox::activated, this, [this](int index) {
        Options options = store_.setup().options();
        options.selectedMicID = microphonePicker_->itemData(index).toString();
        store_.setup().setOptions(options);
    });
    mic->addWidget(microphonePicker_);
    mic->addStretch(1);
    column->addWidget(microphoneRow_);

    cameraGroup_ = new QWidget(devicesBox_);
    new StudioFlowLayout(10, 8, StudioFlowLayout::Alignment::leading, cameraGroup_);
    auto* cameraBox = new QWidget(cameraGroup_);
    QHBoxLayout* camera = row(cameraBox, 6);
    cameraSymbol_ = symbol(QStringLiteral("web.camera"), cameraBox);
    camera->addWidget(cameraSymbol_);
    cameraPicker_ = new QComboBox(cameraBox);
    cameraPicker_->setMinimumWidth(150);
    cameraPicker_->setMaximumWidth(220);
    connect(cameraPicker_, &QComboBox::activated, this, [this](int index) {
        Options options = store_.setup().options();
        options.selectedCameraID = cameraPicker_->itemData(index).toString();
        store_.setup().setOptions(options);
    });
    camera->addWidget(cameraPicker_);
    cameraGroup_->layout()->addWidget(cameraBox);
    auto* cornerBox = new QWidget(cameraGroup_);
    QHBoxLayout* corner = row(cornerBox, 6);
    cornerLabel_ = caption(cornerBox, QFont::Medium);
    corner->addWidget(cornerLabel_);
    cornerPicker_ = new QComboBox(cornerBox);
    cornerPicker_->setFixedWidth(140);
    // Added with an empty text and the corner's value as data; applyTexts() finds the title from
    // that value, so a new language leaves the entries and the selection in place.
    for (const CameraCorner c : allCameraCorners)
        cornerPicker_->addItem(QString(), int(c));
    connect(cornerPicker_, &QComboBox::activated, this, [this](int index) {
        Options options = store_.setup().options();
        options.cameraCorner = CameraCorner(cornerPicker_->itemData(index).toInt());
        store_.setup().setOptions(options);
    });
    corner->addWidget(cornerPicker_);
    cameraGroup_->layout()->addWidget(cornerBox);
    mirror_ = new QCheckBox(cameraGroup_);
    // Unlike a picker's activated, toggled also fires when code changes the box, which is why
    // refresh() blocks it.
    connect(mirror_, &QCheckBox::toggled, this, [this](bool on) {
        Options options = store_.setup().options();
        options.mirrorCamera = on;
        store_.setup().setOptions(options);
    });
    cameraGroup_->layout()->addWidget(mirror_);
    column->addWidget(cameraGroup_);
}

// Copies the current state into the widgets and must not write anything back. It is safe to
// repeat, so the option, device and hider signals share it.
void RecordingOptionsSection::refresh()
{
    const Options& options = store_.setup().options();
    for (int i = 0; i < int(checkboxes_.size()); ++i) {
        const bool on = i < int(std::size(fields)) ? options.*fields[i] : desktopHider_.autoHideDuringRecording();
        // setChecked() emits toggled on a change, and the handler would store the options again
        // from within their own change signal. The block ends with each pass of the loop.
        const QSignalBlocker quiet(checkboxes_[i]);
        checkboxes_[i]->setChecked(on);
    }
    // The microphone row needs both the option and a device. With the microphone on but none
    // connected and the camera off, the whole box disappears.
    const bool showMicrophone = options.includeMicrophone && !store_.setup().microphones().isEmpty();
    microphoneRow_->setVisible(showMicrophone);
    cameraGroup_->setVisible(options.includeCameraBubble);
    devicesBox_->setVisible(showMicrophone || options.includeCameraBubble);
    fillDevices(microphonePicker_, store_.setup().microphones(), options.selectedMicID);
    fillDevices(cameraPicker_, store_.setup().cameras(), options.selectedCameraID);
    // Without a camera only the picker goes; the group stays for the corner and mirror settings,
    // which do not depend on a device.
    cameraPicker_->setVisible(!store_.setup().cameras().isEmpty());
    {
        const QSignalBlocker quiet(cornerPicker_);
        // Looked up by value, not position, so the order of the entries is free to change. A value
        // not in the list gives -1, which leaves the picker with no current entry.
        cornerPicker_->setCurrentIndex(cornerPicker_->findData(int(options.cameraCorner)));
    }
    const QSignalBlocker quiet(mirror_);
    mirror_->setChecked(options.mirrorCamera);
}

// Sets the texts by position for the checkboxes and by stored value for the corners. Device names
// are not translated here; they come from the setup.
void RecordingOptionsSection::applyTexts()
{
    for (int i = 0; i < int(checkboxes_.size()); ++i)
        checkboxes_[i]->setText(l10n_.localized(QString::fromLatin1(optionTitles[i])));
    microphoneLabel_->setText(l10n_.localized(QStringLiteral("Microphone")));
    cornerLabel_->setText(l10n_.localized(QStringLiteral("Corner")));
    for (int i = 0; i < cornerPicker_->count(); ++i)
        cornerPicker_->setItemText(i, l10n_.localized(cornerTitle(CameraCorner(cornerPicker_->itemData(i).toInt()))));
    mirror_->setText(l10n_.localized(QStringLiteral("Mirror")));
    refresh();
}

void RecordingOptionsSection::ensureMediaAccess(bool on, Permission permission)
{
    // Switching an option off needs no permission.
    if (!on)
        return;
    // Bound to the store, not the page: the request outlives a page that goes meanwhile.
    RecordingSessionStore* store = &store_;
    thenWhileAlive(PermissionRequests::probe({permission}), store, [store, permission](const PermissionStatuses& statuses) {
        if (statuses.value(permission) == PermissionStatus::granted)
            return;
        thenWhileAlive(PermissionRequests::probe({permission}), store,
                       [store](const PermissionStatuses&) { store->setup().refreshCaptureDevices(); });
    });
}

// Opens the system settings when accessibility is not granted. Bound to this section, unlike the
// media check, so nothing opens if the section is gone before the answer arrives.
void RecordingOptionsSection::promptAccessibilityIfNeeded(bool on)
{
    if (!on)
        return;
    thenWhileAlive(PermissionRequests::probe({Permission::accessibility}), this, [](const PermissionStatuses& statuses) {
        if (statuses.value(Permission::accessibility) != PermissionStatus::granted)
            PermissionRequests::openSystemSettings(Permission::accessibility);
    });
}
