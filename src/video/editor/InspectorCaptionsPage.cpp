/*
 * Builds the captions page: transcription controls, caption style rows and, once the project has
 * captions, tools to find, replace, save and edit them. State comes from three places.
 * Transcription progress and language live in the editor's actions and arrive by signal, captions
 * and their style live in the project and pass through editProject and onRefresh, and the find and
 * replace words live in the selection, where they outlast a rebuild. Each control gets an object
 * name when it is made, and controls() finds it again by that name.
 */
#include "video/editor/InspectorCaptionsPage.h"

#include "services/localization/LocalizationCenter.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/LinearProgressBar.h"
#include "video/widgets/CaptionCueList.h"
#include "video/editor/InspectorPageParts.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/engine/CaptionSubtitles.h"
#include "video/editor/VideoEditActions.h"
#include "video/editor/VideoEditSelection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace InspectorCaptionsPage {

using InspectorPageParts::named;

namespace {

// The text is set in the constructor, before a caller can connect to textChanged, so filling the
// field does not count as typing.
QLineEdit* textField(const QString& text, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(placeholder);
    return field;
}

// Builds the language row, the transcribe button and the progress row with its cancel button. None
// of their state is in the project, so they are updated by signals from the actions and not by the
// pane's refresh.
void addTranscription(StudioInspectorPane& pane, QVBoxLayout* page, QWidget* parent)
{
    const VideoEditorParts& editor = pane.editor();
    QComboBox* language = named(
        InspectorPageParts::picker(
            {{localized(BRIMORA_TEXT("Auto (System)")), int(SubtitleLanguage::system)},
             {localized(BRIMORA_TEXT("Vietnamese")), int(SubtitleLanguage::vietnamese)},
             {localized(BRIMORA_TEXT("English")), int(SubtitleLanguage::english)}},
            [&editor](const QVariant& value) { editor.actions.setCaptionLanguage(SubtitleLanguage(value.toInt())); },
            parent),
        "captionLanguage");
    QWidget* languageRow =
        named(labeledRow(BRIMORA_TEXT("subtitle.language"), language, pane.themeManager(), parent), "captionLanguageRow");
    page->addWidget(languageRow);

    auto* buttonLine = new QHBoxLayout;
    // Left without a title because show() below sets one that depends on whether a transcription
    // is running.
    StudioButton* transcribe = named(
        new StudioButton(QString(), StudioPrimaryButtonStyle{pane.theme(), false}, pane.themeManager(), parent),
        "transcribeButton");
    QObject::connect(transcribe, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onTranscribe);
    buttonLine->addWidget(transcribe);
    buttonLine->addStretch(1);
    page->addLayout(buttonLine);

    QWidget* progressRow = named(new QWidget(parent), "transcribeProgressRow");
    auto* progressLine = new QHBoxLayout(progressRow);
    progressLine->setContentsMargins(0, 0, 0, 0);
    progressLine->setSpacing(8);
    LinearProgressBar* progress = named(new LinearProgressBar(progressRow), "transcribeProgress");
    progress->setTint(pane.theme().primary);
    progressLine->addWidget(progress, 1, Qt::AlignVCenter);
    StudioButton* cancel = named(InspectorPageParts::cancelButton(pane, progressRow), "transcribeCancel");
    QObject::connect(cancel, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onCancelTranscribe);
    progressLine->addWidget(cancel, 0, Qt::AlignVCenter);
    page->addWidget(progressRow);

    // One function sets every state-dependent property, so the controls cannot disagree. The
    // argument order in the progress clamp matters: std::min returns its first argument when that
    // is not a number, and std::max(0.02, that) then returns 0.02. Swapped arguments could let the
    // bad value through. A progress of 0.4 stays 0.4 and 1.3 becomes 1.
    const auto show = [&editor, language, languageRow, transcribe, progressRow, progress] {
        const bool running = editor.actions.isTranscribing();
        InspectorPageParts::showPickerValue(language, int(editor.actions.captionLanguage()));
        languageRow->setEnabled(!running);
        transcribe->setText(running ? localized(BRIMORA_TEXT("Transcribing…"))
                                    : localized(BRIMORA_TEXT("Transcribe Audio (On-Device)")));
        transcribe->setEnabled(!running);
        progressRow->setVisible(running);
        // Never drawn empty: 0 or less, and a value that is not a number, show the 2 % floor.
        progress->setValue(std::max(0.02, std::min(editor.actions.transcribeProgress(), 1.0)));
    };
    // The signals report changes only, so a page opened in the middle of a transcription needs
    // this first call to show it.
    show();
    // The progress row is the context object, so Qt drops both connections when the row is deleted
    // and a rebuilt page leaves no calls to old widgets behind.
    QObject::connect(&editor.actions, &VideoEditActions::transcriptionChanged, progressRow, show);
    QObject::connect(&editor.actions, &VideoEditActions::captionLanguageChanged, progressRow, show);
}

// These rows are shown even without captions, so the style can be set before the first
// transcription.
void addStyle(StudioInspectorPane& pane, QVBoxLayout* page, QWidget* parent)
{
    StudioToggleRow* burnIn =
        named(new StudioToggleRow(localized(BRIMORA_TEXT("Burn Captions into Video")), std::nullopt,
                                  pane.project().captionStyle.burnIn, pane.theme().primary, nullptr,
                                  pane.themeManager(), parent),
              "captionBurnIn");
    QObject::connect(burnIn, &StudioToggleRow::toggled, burnIn, [&pane](bool on) {
        pane.editProject([&](VideoEditProject& project) { project.captionStyle.burnIn = on; });
    });
    page->addWidget(burnIn);
    pane.onRefresh([&pane, burnIn] {
        // Keeps a toggled signal raised by setOn from coming back through the handler above as a
        // new edit. The block ends with the scope, so clicks still work.
        const QSignalBlocker quiet(burnIn);
        burnIn->setOn(pane.project().captionStyle.burnIn);
    });

    // The accessor returns a reference, so the same lambda serves for reading the value and for
    // writing it.
    named(pane.addSliderRow(page, BRIMORA_TEXT("Font Size"), std::nullopt, QStringLiteral("pt"), 1, 16, 48,
                            [](VideoEditProject& p) -> double& { return p.captionStyle.fontSize; }),
          "captionFontSize");
    // Opacity is stored as a fraction and shown times 100, so the limit of 0.95 reads as 95%.
    named(pane.addSliderRow(page, BRIMORA_TEXT("Caption Background"), std::nullopt, QStringLiteral("%"), 100, 0, 0.95,
                            [](VideoEditProject& p) -> double& { return p.captionStyle.backgroundOpacity; }),
          "captionBackground");
}

// Called only when the project has captions. Typed words go straight to the selection, and the Fix
// All button works from there and not from the fields.
void addCueEditing(StudioInspectorPane& pane, QVBoxLayout* page, QWidget* parent)
{
    const VideoEditorParts& editor = pane.editor();
    auto* findLine = new QHBoxLayout;
    findLine->setSpacing(6);
    QLineEdit* find = named(textField(editor.selection.findWord(), localized(BRIMORA_TEXT("Find…")), parent),
                            "captionFind");
    QLineEdit* replace = named(textField(editor.selection.replaceWord(), localized(BRIMORA_TEXT("Replace…")), parent),
                               "captionReplace");
    StudioButton* fixAll = named(InspectorPageParts::button(pane, BRIMORA_TEXT("Fix All"), StudioControlSize::small, parent),
                                 "captionFixAll");
    // Needed once by hand, because a word restored from the selection raises no textChanged.
    fixAll->setEnabled(!find->text().trimmed().isEmpty());
    // The word is stored exactly as typed and trimmed only for the test. Three spaces leave the
    // button disabled, while a word with a leading space is searched for with that space.
    QObject::connect(find, &QLineEdit::textChanged, find, [&editor, fixAll](const QString& text) {
        editor.selection.setFindWord(text);
        fixAll->setEnabled(!text.trimmed().isEmpty());
    });
    QObject::connect(replace, &QLineEdit::textChanged, replace,
                     [&editor](const QString& text) { editor.selection.setReplaceWord(text); });
    QObject::connect(fixAll, &QAbstractButton::clicked, fixAll, [&pane] { fixAllCaptions(pane); });
    findLine->addWidget(find, 1);
    findLine->addWidget(replace, 1);
    findLine->addWidget(fixAll);
    page->addLayout(findLine);

    auto* saveLine = new QHBoxLayout;
    StudioButton* saveSRT =
        named(InspectorPageParts::button(pane, BRIMORA_TEXT("Save .SRT"), StudioControlSize::small, parent), "captionSaveSRT");
    StudioButton* saveVTT =
        named(InspectorPageParts::button(pane, BRIMORA_TEXT("Save .VTT"), StudioControlSize::small, parent), "captionSaveVTT");
    QObject::connect(saveSRT, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onExportSRT);
    QObject::connect(saveVTT, &QAbstractButton::clicked, &editor.actions, &VideoEditActions::onExportVTT);
    saveLine->addWidget(saveSRT);
    saveLine->addWidget(saveVTT);
    saveLine->addStretch(1);
    page->addLayout(saveLine);

    // The model calls this function with a caption's id and new text. If the caption is gone by
    // then, the edit leaves the list as it was.
    auto* model = new CaptionCueListModel(
        [&pane](const QUuid& id, const QString& text) {
            pane.editProject([&](VideoEditProject& project) {
                // Found by id: the list may have moved on since the field opened.
                const auto cue = std::ranges::find(project.captions, id, &CaptionCue::id);
                if (cue != project.captions.end())
                    cue->text = text;
            });
        },
        parent);
    // The view needs the model when it is constructed, so the model starts out under the page
    // widget. Handing it to the list afterwards ties their lifetimes together.
    CaptionCueListView* list = named(new CaptionCueListView(model, pane.themeManager(), {}, parent), "captionCueList");
    model->setParent(list);
    page->addWidget(list);
    // The whole list is handed over on each refresh, so changes from Fix All or a new
    // transcription reach the view the same way as a single edit.
    pane.onRefresh([&pane, model] { model->setCues(pane.project().captions); });
}

} // namespace

// The layout must already be installed on a widget: parentWidget() is null otherwise, and the
// controls would be created without a parent.
void build(StudioInspectorPane& pane, QVBoxLayout* page)
{
    QWidget* parent = page->parentWidget();
    addTranscription(pane, page, parent);
    addStyle(pane, page, parent);
    // The find row, save buttons and list come and go with the first and last cue.
    pane.rebuildWhenChanges([&pane] { return pane.project().captions.isEmpty() ? QStringLiteral("none") : QString(); });
    // Must test the same condition as the key above, or the page would be rebuilt without its
    // content changing, or the other way round.
    if (!pane.project().captions.isEmpty())
        addCueEditing(pane, page, parent);
}

// Reads both words from the selection, so it needs no fields on screen. Only a completely empty
// find word stops it; an empty replacement is passed on as it is.
void fixAllCaptions(StudioInspectorPane& pane)
{
    const QString find = pane.editor().selection.findWord();
    if (find.isEmpty())
        return;
    const QString replacement = pane.editor().selection.replaceWord();
    // All captions are replaced within one editProject call, so the fix counts as a single edit
    // however many captions it touches.
    pane.editProject([&](VideoEditProject& project) {
        project.captions = replaceCaptionText(project.captions, find, replacement);
    });
}

// Looks the controls up afresh on each call and keeps nothing, so a result is good only until the
// page is rebuilt.
Controls controls(const StudioInspectorPane& pane)
{
    Controls c;
    const QWidget* page = pane.page();
    // Returns the struct with its defaults when there is no page or another tab is open.
    if (!page || pane.editor().selection.inspectorTab() != VideoEditSelection::InspectorTab::captions)
        return c;
    // findChild searches all descendants by type and name, so each string must equal the one given
    // to named() above. A mismatch gives a null pointer and no error.
    c.languageRow = page->findChild<QWidget*>(QStringLiteral("captionLanguageRow"));
    c.language = page->findChild<QComboBox*>(QStringLiteral("captionLanguage"));
    c.transcribe = page->findChild<StudioButton*>(QStringLiteral("transcribeButton"));
    c.progressRow = page->findChild<QWidget*>(QStringLiteral("transcribeProgressRow"));
    c.progress = page->findChild<LinearProgressBar*>(QStringLiteral("transcribeProgress"));
    c.cancel = page->findChild<StudioButton*>(QStringLiteral("transcribeCancel"));
    c.burnIn = page->findChild<StudioToggleRow*>(QStringLiteral("captionBurnIn"));
    c.fontSize = page->findChild<InspectorSliderRow*>(QStringLiteral("captionFontSize"));
    c.background = page->findChild<InspectorSliderRow*>(QStringLiteral("captionBackground"));
    // From here on the pointers are null while the project has no captions, because addCueEditing
    // was not run. Callers have to check them.
    c.find = page->findChild<QLineEdit*>(QStringLiteral("captionFind"));
    c.replace = page->findChild<QLineEdit*>(QStringLiteral("captionReplace"));
    c.fixAll = page->findChild<StudioButton*>(QStringLiteral("captionFixAll"));
    c.saveSRT = page->findChild<StudioButton*>(QStringLiteral("captionSaveSRT"));
    c.saveVTT = page->findChild<StudioButton*>(QStringLiteral("captionSaveVTT"));
    c.cues = page->findChild<CaptionCueListView*>(QStringLiteral("captionCueList"));
    return c;
}

} // namespace InspectorCaptionsPage
