/*
 * Builds the transcript editor and keeps it in step with the store's subtitle session. An edit
 * travels one way: a field or slider writes to the session, the session's change signal fires, and
 * a refresh method or the find lambda copies the stored value back into the widgets. Because the
 * user's own edit comes back the same way, those paths compare values, block signals or leave a
 * dragged slider alone. Copying, saving and burning in are handed to free functions that receive
 * the run context. The constructor creates every widget before it connects the refresh methods,
 * which use the widgets without null checks.
 */
#include "video/converter/pages/VideoTranscriptCard.h"

#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/AccentHighlight.h"
#include "ui/controls/ContinuousRange.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioDivider.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"
#include "video/converter/pages/VideoSubtitleRuns.h"
#include "video/converter/pages/VideoTabPieces.h"
#include "video/widgets/CaptionCueList.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The font slider moves in whole points between these two bounds, so a stored size outside them
// shows at the nearer end of the slider.
constexpr int kSmallestFont = 20;
constexpr int kLargestFont = 44;
// Opacity as a fraction. The slider's far end is 0.95, so dragging never makes the caption
// background fully opaque.
constexpr ContinuousRange kBackgroundRange{0, 0.95};

// The bordered button in the default blue, or drawn active in the tool's colour.
StudioButton* smallButton(const QString& title, const QString& symbol, std::optional<QColor> activeAccent,
                          ThemeManager& themeManager, QWidget* parent)
{
    // The style always needs a colour, so the tool's primary fills in when no accent is given; the
    // first value, not the colour, decides whether the button is drawn active.
    const StudioSecondaryButtonStyle style{activeAccent.has_value(), activeAccent.value_or(ToolTheme::accent().primary),
                                           false};
    auto* button = new StudioButton(title, style, themeManager, parent);
    button->setControlSize(StudioControlSize::small);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    return button;
}

QLineEdit* textField(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(false);
    return field;
}

} // namespace

// The context is moved into run_, so the body and the lambdas read run_ and not the parameter,
// whose toast function may be empty by then. The lambdas capture this and reach the store through
// run_.
VideoTranscriptCard::VideoTranscriptCard(VideoToolView::RunContext run, const ToolTheme& theme,
                                         ThemeManager& themeManager, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, ToolTheme::accent().primary, 12, themeManager, parent), run_(std::move(run))
{
    const LocalizationCenter& l10n = run_.l10n;
    const double scale = themeManager.fontScale();
    VideoConverterStore& store = run_.store;
    QVBoxLayout* column = contentLayout();
    column->setSpacing(10);

    // Header: the count and the copy button.
    auto* headerRow = new QHBoxLayout;
    const QFont headerFont = studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold);
    // Sized from the header font's height, so the symbol grows with the user's font scale as the
    // text does.
    auto* symbol = new StudioSymbolView(QStringLiteral("text.bubble.fill"), QFontMetricsF(headerFont).height() * 0.9, this);
    symbol->setColor(ToolTheme::accent().primary);
    headerRow->addWidget(symbol);
    header_ = new QLabel(this);
    header_->setFont(headerFont);
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    copy_ = smallButton(l10n.localized(QStringLiteral("Copy Text")), QStringLiteral("doc.on.doc"), std::nullopt,
                        themeManager, this);
    connect(copy_, &QAbstractButton::clicked, this, [this] { copyTranscript(run_); });
    headerRow->addWidget(copy_);
    column->addLayout(headerRow);

    // Find and replace across every cue.
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(8);
    find_ = textField(l10n.localized(QStringLiteral("Find…")), this);
    // The stored texts go in before textChanged is connected further down, so restoring them is
    // not taken for typing and written back to the store.
    find_->setText(store.subtitles().subtitleFindText());
    replace_ = textField(l10n.localized(QStringLiteral("Replace…")), this);
    replace_->setText(store.subtitles().subtitleReplaceText());
    replaceAll_ = smallButton(l10n.localized(QStringLiteral("Replace All")), QString(), std::nullopt, themeManager, this);
    findRow->addWidget(find_, 1);
    findRow->addWidget(replace_, 1);
    findRow->addWidget(replaceAll_);
    column->addLayout(findRow);
    connect(find_, &QLineEdit::textChanged, this,
            [this](const QString& text) { run_.store.subtitles().setSubtitleFindText(text); });
    connect(replace_, &QLineEdit::textChanged, this,
            [this](const QString& text) { run_.store.subtitles().setSubtitleReplaceText(text); });
    connect(replaceAll_, &QAbstractButton::clicked, this,
            [this] { run_.store.subtitles().applySubtitleFindReplace(); });
    // Brings the find row in line with the store. While the user types, the field already holds
    // the stored text, and the comparison skips setText, which would move the cursor to the end
    // and drop the selection and undo history. Replace All needs a text to look for, but an empty
    // replacement does not disable it.
    const auto showFind = [this] {
        const VideoConverterStore& s = run_.store;
        if (find_->text() != s.subtitles().subtitleFindText())
            find_->setText(s.subtitles().subtitleFindText());
        if (replace_->text() != s.subtitles().subtitleReplaceText())
            replace_->setText(s.subtitles().subtitleReplaceText());
        replaceAll_->setEnabled(!s.subtitles().subtitleFindText().isEmpty());
    };
    connect(&store.subtitles(), &VideoSubtitleSession::subtitleFindTextChanged, this, showFind);
    connect(&store.subtitles(), &VideoSubtitleSession::subtitleReplaceTextChanged, this, showFind);
    showFind();

    // The cues, each field writing into its cue by id.
    auto* model = new CaptionCueListModel(
        [this](const QUuid& id, const QString& text) {
            // The edit is made on a copy of the list, which is then handed back whole through the
            // setter, so the change goes through the session like any other. The cue is looked up
            // by id rather than row, since rows shift when a cue is removed; if the id is no
            // longer in the list, the edit is dropped.
            QList<CaptionCue> cues = run_.store.subtitles().subtitleCues();
            const auto cue = std::ranges::find(cues, id, &CaptionCue::id);
            if (cue == cues.end())
                return;
            cue->text = text;
            run_.store.subtitles().setSubtitleCues(cues);
        },
        this);
    CaptionCueListOptions options;
    options.time = CaptionCueListOptions::Time::startBadge;
    options.removable = true;
    options.maximumHeight = cueListMaximumHeight;
    options.theme = theme;
    cues_ = new CaptionCueListView(model, themeManager, options, this);
    // The view has to be built from an existing model, so the model starts out owned by the card
    // and is then given to the view, to be deleted together with it.
    model->setParent(cues_);
    connect(cues_, &CaptionCueListView::removeRequested, this,
            [this](const QUuid& id) { removeCue(run_.store.subtitles(), id); });
    column->addWidget(cues_);

    // Saving, in the three formats whatever the batch's format chip says.
    auto* saveBox = new QWidget(this);
    auto* saveFlow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, saveBox);
    saveFlow->setContentsMargins(0, 0, 0, 0);
    // The titles are localization keys and are translated when each button is built. The order of
    // this table is the order of saves_, which saveButtons() promises to its callers.
    const struct {
        SubtitleExportFormat format;
        const char* title;
        const char* symbol;
    } saves[] = {{SubtitleExportFormat::srt, "Save .SRT", "square.and.arrow.down"},
                 {SubtitleExportFormat::vtt, "Save .VTT", "square.and.arrow.down"},
                 {SubtitleExportFormat::txt, "Save .TXT", "doc.plaintext"}};
    for (const auto& save : saves) {
        // The first choice is filled in the tool's colour: a pale active tint read as disabled.
        StudioButton* button = nullptr;
        if (save.format == SubtitleExportFormat::srt) {
            button = new StudioButton(l10n.localized(QString::fromUtf8(save.title)),
                                      StudioPrimaryButtonStyle{theme, false}, themeManager, saveBox);
            button->setControlSize(StudioControlSize::small);
            button->setSymbol(QString::fromLatin1(save.symbol));
        } else {
            button = smallButton(l10n.localized(QString::fromUtf8(save.title)), QString::fromLatin1(save.symbol),
                                 std::nullopt, themeManager, saveBox);
        }
        // The format is captured by value because save refers to an array that is gone once the
        // constructor returns.
        connect(button, &QAbstractButton::clicked, this,
                [this, format = save.format] { saveSubtitles(run_, format); });
        saveFlow->addWidget(button);
        saves_.append(button);
    }
    column->addWidget(saveBox);

    // Must come before the refresh calls below: it creates the sliders, the strip row and the
    // button that refreshStyle and refreshBurnIn use.
    addBurnIn(theme, themeManager);

    // Connected only now that every widget exists. With the card as receiver, the connections end
    // when it is destroyed, although the store lives on. The three direct calls then show the
    // state the store already holds, for which no signal will come.
    connect(&store.subtitles(), &VideoSubtitleSession::subtitleCuesChanged, this, &VideoTranscriptCard::refreshCues);
    connect(&store.subtitles(), &VideoSubtitleSession::subtitleStyleChanged, this, &VideoTranscriptCard::refreshStyle);
    connect(&store.subtitles(), &VideoSubtitleSession::subtitleStripMetadataChanged, this,
            &VideoTranscriptCard::refreshStyle);
    connect(&store.queue(), &VideoInputQueue::inspectedMetadataChanged, this, &VideoTranscriptCard::refreshBurnIn);
    connect(&store.queue(), &VideoInputQueue::inspectionErrorChanged, this, &VideoTranscriptCard::refreshBurnIn);
    connect(&store.runs(), &VideoRunState::tabRunsChanged, this, &VideoTranscriptCard::refreshBurnIn);
    refreshCues();
    refreshStyle();
    refreshBurnIn();
}

// Builds the burn-in section inside one container widget, so refreshBurnIn can show or hide all of
// it at once. Called once, from the constructor, after the save buttons are in the layout, which
// places the section at the bottom of the card.
void VideoTranscriptCard::addBurnIn(const ToolTheme& theme, ThemeManager& themeManager)
{
    const LocalizationCenter& l10n = run_.l10n;
    const double scale = themeManager.fontScale();
    burnIn_ = new QWidget(this);
    auto* column = new QVBoxLayout(burnIn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QFrame* divider = studioDivider(burnIn_);
    auto* faint = new QGraphicsOpacityEffect(divider);
    faint->setOpacity(0.35);
    divider->setGraphicsEffect(faint);
    column->addWidget(divider);
    column->addWidget(videoCaptionLabel(l10n.localized(QStringLiteral("Burn Subtitles (Hardsub)")), scale, burnIn_,
                                        QFont::DemiBold));

    const QFont valueFont = studioCustomFont(12, QFont::Bold, StudioFontDesign::monospaced, false, scale);
    // Slider and label are taken as references to pointers, so one lambda fills fontSize_ and
    // fontSizeValue_ first and background_ and backgroundValue_ next. Ranges and connections can
    // only be set after the call, since the slider does not exist before it.
    const auto addSliderRow = [&](const QString& label, QSlider*& slider, QLabel*& value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* caption = videoCaptionLabel(label, scale, burnIn_);
        caption->setForegroundRole(QPalette::WindowText);
        row->addWidget(caption);
        slider = new QSlider(Qt::Horizontal, burnIn_);
        tintHighlight(*slider, theme.primary, themeManager);
        row->addWidget(slider, 1);
        value = new QLabel(burnIn_);
        value->setFont(valueFont);
        row->addWidget(value);
        column->addLayout(row);
    };
    addSliderRow(l10n.localized(QStringLiteral("Font Size")), fontSize_, fontSizeValue_);
    // The range is set before valueChanged is connected. A new slider stands at 0, so this call
    // moves it to 20 and emits the signal; with the connection already made, that 20 would
    // overwrite the stored font size.
    fontSize_->setRange(kSmallestFont, kLargestFont);
    fontSize_->setSingleStep(1);
    fontSize_->setPageStep(4);
    connect(fontSize_, &QSlider::valueChanged, this, [this](int points) {
        // The style is read afresh, changed in one field and stored whole, so moving this slider
        // keeps the background opacity and whatever else the style holds.
        VideoCaptionStyle style = run_.store.subtitles().subtitleStyle();
        style.fontSize = points;
        run_.store.subtitles().setSubtitleStyle(style);
    });
    addSliderRow(l10n.localized(QStringLiteral("Caption Background")), background_, backgroundValue_);
    // QSlider counts in integers, so the opacity is spread over a fixed number of steps and
    // kBackgroundRange converts in both directions. A page step is a twentieth of the travel.
    background_->setRange(0, ContinuousRange::steps);
    background_->setPageStep(ContinuousRange::steps / 20);
    connect(background_, &QSlider::valueChanged, this, [this](int position) {
        VideoCaptionStyle style = run_.store.subtitles().subtitleStyle();
        style.backgroundOpacity = kBackgroundRange.value(position);
        run_.store.subtitles().setSubtitleStyle(style);
    });

    strip_ = videoStripMetadataRow(l10n, run_.store.subtitles().subtitleStripMetadata(), theme, themeManager, burnIn_,
                                   [this](bool on) { run_.store.subtitles().setSubtitleStripMetadata(on); });
    column->addWidget(strip_);

    burnInButton_ = new StudioButton(l10n.localized(QStringLiteral("Burn Subtitles into Video (MP4)")),
                                     StudioPrimaryButtonStyle{theme, false}, themeManager, burnIn_);
    burnInButton_->setControlSize(StudioControlSize::regular);
    burnInButton_->setSymbol(QStringLiteral("film.stack"));
    connect(burnInButton_, &QAbstractButton::clicked, this, [this] { startSubtitleBurnIn(run_); });
    column->addWidget(burnInButton_, 0, Qt::AlignLeft);
    contentLayout()->addWidget(burnIn_);
}

// Runs after every change of the cue list, including an edit or removal made in this card, so the
// count in the header and the rows come from the same stored list.
void VideoTranscriptCard::refreshCues()
{
    const QList<CaptionCue>& cues = run_.store.subtitles().subtitleCues();
    header_->setText(countText(run_.l10n, QStringLiteral("Transcript (%n line(s))"), cues.size()));
    cues_->cueModel()->setCues(cues);
}

// Copies the caption style and the strip switch from the store to the widgets. It also runs in
// answer to the card's own sliders, so a slider being dragged is left where the user holds it
// while its value label keeps following the store.
void VideoTranscriptCard::refreshStyle()
{
    const VideoCaptionStyle& style = run_.store.subtitles().subtitleStyle();
    if (!fontSize_->isSliderDown()) {
        // Without the blocker, setValue would emit valueChanged and write the slider's version
        // back. A stored size of 50, for example, would be clamped to 44 by the slider and then
        // saved as 44, just from being displayed.
        const QSignalBlocker quiet(fontSize_);
        fontSize_->setValue(int(std::lround(style.fontSize)));
    }
    fontSizeValue_->setText(roundedValueText(style.fontSize, 1, QStringLiteral(" pt")));
    if (!background_->isSliderDown()) {
        const QSignalBlocker quiet(background_);
        // The position is a whole step and may stand only near the stored opacity; the blocker
        // keeps that approximation from replacing the exact value.
        background_->setValue(kBackgroundRange.position(style.backgroundOpacity));
    }
    backgroundValue_->setText(roundedValueText(style.backgroundOpacity, 100, QStringLiteral("%")));
    // The switch is set only when it differs, so a refresh caused by the user's own click does not
    // set it again.
    if (strip_->isOn() != run_.store.subtitles().subtitleStripMetadata())
        strip_->setOn(run_.store.subtitles().subtitleStripMetadata());
}

// Uses two separate rules: the inspected file decides whether the section is visible at all, while
// a running subtitles job only disables the button, leaving the style controls usable.
void VideoTranscriptCard::refreshBurnIn()
{
    // Only a file known to have a picture can take burned-in captions.
    const auto& metadata = run_.store.queue().inspectedMetadata();
    // Until inspection has delivered metadata the first test fails and the section stays hidden;
    // testing it first also guards the hasVideo access. An inspection error hides the section even
    // if metadata is present.
    burnIn_->setVisible(metadata && metadata->hasVideo && !run_.store.queue().inspectionError());
    // One burn-in at a time: the button waits for the running one.
    burnInButton_->setEnabled(!run_.store.runs().isTabRunning(VideoSuiteTab::subtitles));
}
