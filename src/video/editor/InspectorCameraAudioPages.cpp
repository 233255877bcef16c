/*
 * Builds two inspector pages from cards whose controls are bound to fields of the edit project. A
 * page builder runs its card functions in turn, and most rows are bound by recordSlider,
 * recordToggle and recordPicker, which name a field by two member pointers and derive a getter and
 * a writer from them. Input travels through a writer into editProject, while callbacks registered
 * with onRefresh read the project back to set visibility, dimming and text. Whatever is fixed
 * while a card is built, such as a count inside a title or the music rows, is covered by a key
 * given to rebuildWhenChanges.
 */
#include "video/editor/InspectorCameraAudioPages.h"

#include "framework/ContentType.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioDivider.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/OpenFilePicker.h"
#include "ui/pages/StatusColors.h"
#include "video/editor/InspectorPageParts.h"
#include "video/editor/InspectorRows.h"
#include "video/engine/EditAudioChoices.h"
#include "video/engine/SelfieSegmentationModel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace InspectorCameraAudioPages {

// Format 'g' with three significant digits drops trailing zeros, so 1 becomes "1×" and 0.5 becomes
// "0.5×". A chip value that needs a fourth digit would be shown rounded.
QString speedChipTitle(double speed) { return QString::number(speed, 'g', 3) + QStringLiteral("×"); }

// The chip values lie at least 0.25 apart, so at most one chip can match. A speed of 1.22 marks
// the 1.25 chip (0.03 away), while 1.1 marks none, being 0.1 from 1 and 0.15 from 1.25.
bool isSpeedChipActive(double playbackSpeed, double chip) { return std::abs(playbackSpeed - chip) < 0.05; }

} // namespace InspectorCameraAudioPages

namespace {

namespace Parts = InspectorPageParts;
using Mode = CameraOverlayStyle::BackgroundMode;

// A field of one of the project's style records: read now, or written as one edit.
template <typename Record, typename Value>
std::function<void(Value)> writer(StudioInspectorPane& pane, Record VideoEditProject::*record, Value Record::*field)
{
    // The member pointers are copied and hold no address inside a project, so each call reaches
    // the project that editProject passes in. The pane is held by reference and must outlive the
    // returned function. The inner lambda borrows value, so it has to run before editProject
    // returns.
    return [&pane, record, field](Value value) {
        pane.editProject([&](VideoEditProject& project) { (project.*record).*field = value; });
    };
}

// The reading half of the pair. It looks the project up again on each call, so a control bound to
// it follows edits made elsewhere, such as an undo that replaces field values.
template <typename Record, typename Value>
auto getter(StudioInspectorPane& pane, Record VideoEditProject::*record, Value Record::*field)
{
    // The lambda returns a copy of the field, not a reference, so callers cannot change the
    // project past editProject.
    return [&pane, record, field] { return (pane.project().*record).*field; };
}

// Binds a slider row to a double field. The range is in the units of the field and the multiplier
// is for display: the volume rows store 0 to 1.5 and pass 100 with a percent format, so a stored
// 1.5 stands for 150%. A row has either a format or, with nullopt, a plain suffix such as "px".
template <typename Record>
InspectorSliderRow* recordSlider(StudioInspectorPane& pane, QVBoxLayout* layout, Record VideoEditProject::*record,
                                 double Record::*field, const QString& title, std::optional<QString> format,
                                 const QString& suffix, double multiplier, ContinuousRange range, const char* name)
{
    InspectorSliderRow* row = Parts::slider(pane, layout, title, std::move(format), suffix, multiplier, range,
                                            getter(pane, record, field), writer(pane, record, field));
    row->setObjectName(QLatin1String(name));
    return row;
}

// The title must arrive already localized, unlike those of recordSlider and recordPicker, which
// are given the bare BRIMORA_TEXT. Some toggle titles have a count put in after the lookup, and
// the finished sentence could no longer be looked up.
template <typename Record>
StudioToggleRow* recordToggle(StudioInspectorPane& pane, QVBoxLayout* layout, Record VideoEditProject::*record,
                              bool Record::*field, const QString& title, const char* name)
{
    StudioToggleRow* row =
        Parts::toggle(pane, layout, title, getter(pane, record, field), writer(pane, record, field));
    row->setObjectName(QLatin1String(name));
    return row;
}

// Binds a combo box to an enum field. It returns the combo itself and not the labelled row around
// it, so code that dims the whole row has to go through Parts::rowOf.
template <typename Record, typename Enum>
QComboBox* recordPicker(StudioInspectorPane& pane, QVBoxLayout* layout, Record VideoEditProject::*record,
                        Enum Record::*field, const QString& label, const QList<std::pair<QString, Enum>>& options,
                        const char* name)
{
    // The shared picker works on int, so one function serves every enum type. The cast here is
    // undone by Enum(value) in the setter below, which does no range check: the options must list
    // only real values of the enum.
    QList<std::pair<QString, int>> items;
    for (const auto& [title, value] : options)
        items.append({title, int(value)});
    const auto get = getter(pane, record, field);
    const auto set = writer(pane, record, field);
    QComboBox* combo = Parts::picker(
        pane, layout, label, items, [get] { return int(get()); }, [set](int value) { set(Enum(value)); });
    combo->setObjectName(QLatin1String(name));
    return combo;
}

// Takes the English text and localizes it here, so callers must not pass a string that is already
// translated. The parent is dereferenced for its colour scheme and cannot be null. The orange is
// chosen once, when the label is made.
QLabel* orangeWarning(StudioInspectorPane& pane, const QString& englishText, QWidget* parent)
{
    auto* label = new QLabel(localized(englishText), parent);
    // QLabel guesses the format by default, and a text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(studioFont(StudioTextStyle::micro, pane.themeManager().fontScale()));
    // The palette is a copy, so the new colour shows only after setPalette hands it back.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StatusColors::orange(StudioControlColors::colorSchemeOf(*parent)));
    label->setPalette(palette);
    return label;
}

// Two toggles govern this card: the custom cursor toggle controls the motion, size and idle rows,
// and the ripple toggle controls the ripple size alone. The rows are always built, and the refresh
// callback at the end decides how they look.
void buildPointerCard(StudioInspectorPane& pane, QVBoxLayout* page)
{
    constexpr auto pointer = &VideoEditProject::pointerStyle;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Pointer & Clicks")),
                                   QStringLiteral("cursorarrow.click"), pane.theme().primary, 12, 8);
    QVBoxLayout* content = card->contentLayout();
    recordToggle(pane, content, pointer, &PointerEffectStyle::showCustomCursor,
                 localized(BRIMORA_TEXT("Smooth Vector Cursor")), "pointer.customCursor");
    // Created whatever the recording holds, because its visibility also depends on a toggle that
    // can change while the page stays up.
    QLabel* warning =
        orangeWarning(pane, BRIMORA_TEXT("This recording already captured the original system cursor."), card);
    warning->setObjectName(QStringLiteral("pointer.cursorWarning"));
    content->addWidget(warning);
    QComboBox* motion = recordPicker(pane, content, pointer, &PointerEffectStyle::cursorSmoothing,
                                     BRIMORA_TEXT("Cursor Motion"),
                                     {{BRIMORA_TEXT("Smooth"), CursorSmoothingPreset::smooth},
                                      {BRIMORA_TEXT("Medium"), CursorSmoothingPreset::medium},
                                      {BRIMORA_TEXT("Rapid"), CursorSmoothingPreset::rapid},
                                      {BRIMORA_TEXT("None"), CursorSmoothingPreset::none}},
                                     "pointer.cursorMotion");
    InspectorSliderRow* size = recordSlider(pane, content, pointer, &PointerEffectStyle::cursorScale,
                                            BRIMORA_TEXT("Cursor Size"), QStringLiteral("%.2f×"), {}, 1, {0.7, 2.2},
                                            "pointer.cursorSize");
    StudioToggleRow* idle = recordToggle(pane, content, pointer, &PointerEffectStyle::hideCursorWhenIdle,
                                         localized(BRIMORA_TEXT("Hide Cursor When Idle")), "pointer.hideWhenIdle");
    // The divider gets a fixed opacity and is left out of the refresh callback, so it looks the
    // same whichever toggles are on. The widget takes ownership of the effect.
    QFrame* divider = studioDivider(card);
    auto* dim = new QGraphicsOpacityEffect(divider);
    dim->setOpacity(InspectorRows::dependentOpacity);
    divider->setGraphicsEffect(dim);
    content->addWidget(divider);
    // The count becomes part of the title when the card is built and no refresh updates it. The
    // key in pointerCameraPage contains the click count for this reason.
    recordToggle(pane, content, pointer, &PointerEffectStyle::showClickRipples,
                 formatText(localized(BRIMORA_TEXT("Show Click Ripples (%d recorded)")), {qint64(Parts::clickCount(pane))}),
                 "pointer.clickRipples");
    InspectorSliderRow* ripple = recordSlider(pane, content, pointer, &PointerEffectStyle::rippleRadius,
                                              BRIMORA_TEXT("Ripple Size"), std::nullopt, QStringLiteral("px"), 1,
                                              {16, 70}, "pointer.rippleSize");

    // The callback holds plain widget pointers, so it must not run after the page's widgets are
    // deleted. The motion picker is wrapped in rowOf so that its label dims with the combo; the
    // slider and toggle are rows already.
    pane.onRefresh([&pane, warning, rows = QList<QWidget*>{Parts::rowOf(motion), size, idle}, ripple] {
        const PointerEffectStyle& style = pane.project().pointerStyle;
        // The recorder's own cursor is only in the video when it was not kept out.
        warning->setVisible(!Parts::cursorHiddenInVideo(pane) && style.showCustomCursor);
        for (QWidget* row : rows)
            InspectorRows::setDependentEnabled(row, style.showCustomCursor);
        // Tied to its own toggle: with the custom cursor off and ripples on, the ripple size stays
        // usable while the three rows above are dimmed.
        InspectorRows::setDependentEnabled(ripple, style.showClickRipples);
    });
}

// One toggle governs the whole card, so a single list of rows is enough. As with the click count,
// the shortcut count in the title is renewed only by a rebuild.
void buildKeycapCard(StudioInspectorPane& pane, QVBoxLayout* page)
{
    constexpr auto keycaps = &VideoEditProject::keycapStyle;
    using Position = KeycapOverlayStyle::Position;
    using Theme = KeycapOverlayStyle::Theme;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Keyboard Shortcuts (3D Keycaps)")),
                                   QStringLiteral("command.square"), pane.theme().primary, 12, 8);
    QVBoxLayout* content = card->contentLayout();
    recordToggle(pane, content, keycaps, &KeycapOverlayStyle::isEnabled,
                 formatText(localized(BRIMORA_TEXT("Show 3D Keycaps (%d recorded)")), {qint64(Parts::shortcutCount(pane))}),
                 "keycaps.enabled");
    QComboBox* position = recordPicker(pane, content, keycaps, &KeycapOverlayStyle::position, BRIMORA_TEXT("Position"),
                                       {{BRIMORA_TEXT("Bottom Center"), Position::bottomCenter},
                                        {BRIMORA_TEXT("Bottom Left"), Position::bottomLeft},
                                        {BRIMORA_TEXT("Bottom Right"), Position::bottomRight},
                                        {BRIMORA_TEXT("Top Center"), Position::topCenter}},
                                       "keycaps.position");
    QComboBox* theme = recordPicker(pane, content, keycaps, &KeycapOverlayStyle::theme, BRIMORA_TEXT("Theme"),
                                    {{BRIMORA_TEXT("Dark 3D"), Theme::dark}, {BRIMORA_TEXT("Light 3D"), Theme::light}},
                                    "keycaps.theme");
    InspectorSliderRow* size = recordSlider(pane, content, keycaps, &KeycapOverlayStyle::scale,
                                            BRIMORA_TEXT("Keycap Size"), QStringLiteral("%.2f×"), {}, 1, {0.75, 1.4},
                                            "keycaps.size");
    // Both pickers need rowOf to reach the label as well, while the slider is passed as it is.
    pane.onRefresh([&pane, rows = QList<QWidget*>{Parts::rowOf(position), Parts::rowOf(theme), size}] {
        for (QWidget* row : rows)
            InspectorRows::setDependentEnabled(row, pane.project().keycapStyle.isEnabled);
    });
}

// Shows camera settings whether or not there is a camera track. An empty modelsInstalled function
// means the real check for the segmentation models is used.
void buildCameraCard(StudioInspectorPane& pane, QVBoxLayout* page, const std::function<bool()>& modelsInstalled)
{
    constexpr auto camera = &VideoEditProject::cameraStyle;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Camera Overlay")),
                                   QStringLiteral("person.crop.circle"), pane.theme().primary, 12, 8);
    QVBoxLayout* content = card->contentLayout();
    // Only the note depends on the track; the controls below it are built either way. The track is
    // part of the key in pointerCameraPage, so the note is added or dropped by a rebuild.
    if (!Parts::hasCameraTrack(pane)) {
        QLabel* note = Parts::note(pane, BRIMORA_TEXT("No separate camera track found for this recording."), card);
        note->setObjectName(QStringLiteral("camera.noTrack"));
        content->addWidget(note);
    }
    recordToggle(pane, content, camera, &CameraOverlayStyle::isEnabled, localized(BRIMORA_TEXT("Show Camera Bubble")),
                 "camera.enabled");
    QComboBox* background = recordPicker(pane, content, camera, &CameraOverlayStyle::backgroundMode,
                                         BRIMORA_TEXT("Background"),
                                         {{BRIMORA_TEXT("Normal"), Mode::normal},
                                          {BRIMORA_TEXT("AI Blur"), Mode::blur},
                                          {BRIMORA_TEXT("AI Cutout"), Mode::cutout}},
                                         "camera.background");
    // The render falls back to the plain bubble without the models; the setting says so.
    QLabel* segmentation = Parts::note(
        pane,
        BRIMORA_TEXT("The person segmentation model is not installed (scripts/install-models); the camera is shown "
                     "without it."),
        card);
    segmentation->setObjectName(QStringLiteral("camera.segmentationNote"));
    content->addWidget(segmentation);
    // Filled from allCameraCorners, so a corner added to that list appears here without a change,
    // in the order of the list.
    QList<std::pair<QString, CameraCorner>> corners;
    for (const CameraCorner corner : allCameraCorners)
        corners.append({cornerTitle(corner), corner});
    QComboBox* corner =
        recordPicker(pane, content, camera, &CameraOverlayStyle::corner, BRIMORA_TEXT("Corner"), corners, "camera.corner");
    InspectorSliderRow* size = recordSlider(pane, content, camera, &CameraOverlayStyle::scale, BRIMORA_TEXT("Size"),
                                            QStringLiteral("%.2f"), {}, 1, {0.12, 0.36}, "camera.size");
    InspectorSliderRow* roundness = recordSlider(pane, content, camera, &CameraOverlayStyle::roundness,
                                                 BRIMORA_TEXT("Roundness"), QStringLiteral("%.2f"), {}, 1, {0.15, 1},
                                                 "camera.roundness");
    StudioToggleRow* mirror = recordToggle(pane, content, camera, &CameraOverlayStyle::isMirrored,
                                           localized(BRIMORA_TEXT("Mirror Camera")), "camera.mirror");

    // Asked once per build: the models do not come and go while the editor is open.
    const bool installed = modelsInstalled ? modelsInstalled() : SelfieSegmentationModel::modelsInstalled();
    // The result of the model check is captured by value, so it stays the same until the card is
    // built again.
    pane.onRefresh([&pane, installed, segmentation, roundness,
                    rows = QList<QWidget*>{Parts::rowOf(background), Parts::rowOf(corner), size, mirror}] {
        const CameraOverlayStyle& style = pane.project().cameraStyle;
        for (QWidget* row : rows)
            InspectorRows::setDependentEnabled(row, style.isEnabled);
        // Roundness has a second condition: with the bubble on, it is enabled for normal and blur
        // but dimmed for cutout. That is why it is kept out of the rows list.
        InspectorRows::setDependentEnabled(roundness, style.isEnabled && style.backgroundMode != Mode::cutout);
        // Depends on the background mode and the models but not on isEnabled, so choosing blur
        // without the models shows the note even while the bubble is switched off.
        segmentation->setVisible(!installed && style.backgroundMode != Mode::normal);
    });
}

// Lays the preset speeds out as a grid of chips. The speed sits directly on the project and not in
// a style record, so the chips make their own edits instead of using the record helpers.
void buildSpeedCard(StudioInspectorPane& pane, QVBoxLayout* page)
{
    using namespace InspectorCameraAudioPages;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Playback Speed")),
                                   QStringLiteral("gauge.with.dots.needle.67percent"), pane.theme().primary, 12, 8);
    auto* grid = new QWidget(card);
    grid->setObjectName(QStringLiteral("speed.chips"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(6);
    cells->setVerticalSpacing(6);
    QList<StudioButton*> chips;
    int index = 0;
    for (const double speed : speedChips) {
        // Each chip starts inactive; the refresh callback below marks the one that fits the
        // project's speed.
        auto* chip = new StudioButton(speedChipTitle(speed), StudioSecondaryButtonStyle{false, pane.theme().primary, true},
                                      pane.themeManager(), grid);
        chip->setControlSize(StudioControlSize::small);
        // An explicit minimum replaces the one the button would ask for, so a long title cannot
        // force its column wider than the pane allows.
        chip->setMinimumWidth(10);
        // The speed is captured by value because the loop variable is gone by the time of a click.
        // The click stores the exact chip value, so a speed of 1.22 becomes 1.25 even though that
        // chip was already marked.
        QObject::connect(chip, &QAbstractButton::clicked, chip, [&pane, speed] {
            pane.editProject([speed](VideoEditProject& project) { project.playbackSpeed = speed; });
        });
        // Fills rows of three: 1.25 has index 3 and lands in row 1, column 0, and 2 has index 5
        // and lands in row 1, column 2.
        cells->addWidget(chip, index / 3, index % 3);
        chips.append(chip);
        ++index;
    }
    // Equal stretch shares spare width evenly among the three columns.
    for (int column = 0; column < 3; ++column)
        cells->setColumnStretch(column, 1);
    card->contentLayout()->addWidget(grid);
    // Position i in chips belongs to position i in speedChips, so the buttons must be appended in
    // the order of that array.
    pane.onRefresh([&pane, chips] {
        for (qsizetype i = 0; i < chips.size(); ++i) {
            const bool active = isSpeedChipActive(pane.project().playbackSpeed, speedChips[i]);
            // A chip is restyled only when its state changes, which spares the others needless
            // work on each refresh. The style is read through a pointer-like result, so the chips
            // have to keep a secondary style.
            if (chips[i]->secondaryStyle()->isActive != active)
                chips[i]->setStyle(StudioSecondaryButtonStyle{active, pane.theme().primary, true});
        }
    });
}

void buildRecordingAudioCard(StudioInspectorPane& pane, QVBoxLayout* page)
{
    constexpr auto audio = &VideoEditProject::audioStyle;
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Recording Audio")),
                                   QStringLiteral("speaker.wave.2.fill"), pane.theme().primary, 12, 8);
    recordToggle(pane, card->contentLayout(), audio, &AudioEditStyle::isMuted,
                 localized(BRIMORA_TEXT("Mute Recording Audio")), "audio.mute");
    // Stored as a factor, where 1 is the recorded level and the slider ends at 1.5, or 150%.
    recordSlider(pane, card->contentLayout(), audio, &AudioEditStyle::volume, BRIMORA_TEXT("Volume"),
                 QStringLiteral("%.0f%%"), {}, 100, {0, 1.5}, "audio.volume");
}

// The card has two shapes. Without a track it holds only the choose button; with one it also gets
// a remove button, the file name and a volume slider.
void buildMusicCard(StudioInspectorPane& pane, QVBoxLayout* page, std::shared_ptr<OpenFilePicker> picker)
{
    StudioCard* card = Parts::card(pane, page, localized(BRIMORA_TEXT("Music / Voiceover Track")),
                                   QStringLiteral("music.note"), pane.theme().primary, 12, 8);
    QVBoxLayout* content = card->contentLayout();
    const bool hasTrack = pane.project().audioStyle.extraAudioPath.has_value();
    // The key tells only whether a track is set, not which one. Swapping one file for another
    // therefore keeps the widgets, and the refresh callback below updates the name.
    pane.rebuildWhenChanges([&pane] { return pane.project().audioStyle.extraAudioPath ? QStringLiteral("music") : QString(); });

    auto* buttons = new QHBoxLayout;
    StudioButton* choose = Parts::button(pane, BRIMORA_TEXT("Choose Audio…"), StudioControlSize::regular, card);
    choose->setObjectName(QStringLiteral("music.choose"));
    // The handler keeps its own share of the picker, so the picker lives at least as long as the
    // button.
    QObject::connect(choose, &QAbstractButton::clicked, choose, [&pane, choose, picker] {
        const std::optional<QUrl> chosen = picker->chooseFile(choose, {ContentType::audio()});
        if (!chosen || !chosen->isLocalFile())
            return;
        // The project needs a file path, which is why non-local URLs were turned away above.
        // Making it absolute frees it from the current working directory.
        const QString path = QFileInfo(chosen->toLocalFile()).absoluteFilePath();
        // Done before the edit, so the path is already remembered when the project first refers to
        // it.
        EditAudioChoices::remember(path);
        pane.editProject([&](VideoEditProject& project) { project.audioStyle.extraAudioPath = path; });
    });
    buttons->addWidget(choose);
    if (hasTrack) {
        StudioButton* remove = Parts::button(pane, BRIMORA_TEXT("Remove"), StudioControlSize::small, card);
        remove->setObjectName(QStringLiteral("music.remove"));
        remove->setRole(StudioButton::Role::destructive);
        // Clears the path alone. The music volume stays in the project, so a track chosen later
        // starts at the old level.
        QObject::connect(remove, &QAbstractButton::clicked, remove, [&pane] {
            pane.editProject([](VideoEditProject& project) { project.audioStyle.extraAudioPath.reset(); });
        });
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    content->addLayout(buttons);
    if (!hasTrack)
        return;

    auto* name = new LineLimitedLabel(1, card);
    name->setObjectName(QStringLiteral("music.fileName"));
    name->setFont(studioFont(StudioTextStyle::caption, pane.themeManager().fontScale()));
    content->addWidget(name);
    recordSlider(pane, content, &VideoEditProject::audioStyle, &AudioEditStyle::extraAudioVolume,
                 BRIMORA_TEXT("Music Vol"), QStringLiteral("%.0f%%"), {}, 100, {0, 1.5}, "music.volume");
    // A refresh can come after the path is cleared and while this label still exists.
    // Dereferencing the empty optional would then be undefined, so value_or supplies an empty path
    // and the name becomes empty.
    pane.onRefresh([&pane, name] {
        name->setText(QFileInfo(pane.project().audioStyle.extraAudioPath.value_or(QString())).fileName());
    });
}

} // namespace

namespace InspectorCameraAudioPages {

// Only the model check is taken from the services; the picker is of no use to this page.
StudioInspectorPane::PageBuilder pointerCameraPage(Services services)
{
    // The check is moved into the builder and not used up by a run, so the same builder can build
    // the page again and again.
    return [modelsInstalled = std::move(services.segmentationModelsInstalled)](StudioInspectorPane& pane,
                                                                               QVBoxLayout* page) {
        // These three values shape the cards at build time, so a change in one must rebuild the
        // page. With 12 clicks, 3 shortcuts and a camera track the key is "12 3 1". The spaces
        // matter: without them 1 and 12 would read the same as 11 and 2.
        pane.rebuildWhenChanges([&pane] {
            return QStringLiteral("%1 %2 %3")
                .arg(Parts::clickCount(pane))
                .arg(Parts::shortcutCount(pane))
                .arg(Parts::hasCameraTrack(pane));
        });
        buildPointerCard(pane, page);
        buildKeycapCard(pane, page);
        buildCameraCard(pane, page, modelsInstalled);
    };
}

// The speed and recording audio cards have a fixed set of controls; only the music card asks for
// rebuilds, so no key is registered here.
StudioInspectorPane::PageBuilder audioSpeedPage(Services services)
{
    // Settled once, when the builder is made, so each rebuild of the page shares the same picker.
    std::shared_ptr<OpenFilePicker> picker = services.picker ? std::move(services.picker) : OpenFilePicker::dialog();
    return [picker](StudioInspectorPane& pane, QVBoxLayout* page) {
        buildSpeedCard(pane, page);
        buildRecordingAudioCard(pane, page);
        buildMusicCard(pane, page, picker);
    };
}

} // namespace InspectorCameraAudioPages
