/*
 * Shows one inspector tab at a time below a bar of tab chips, and keeps its controls in step with
 * the edited project. A click on a chip changes the selection, whose signal then marks the chips
 * and builds the page anew with that tab's builder. During a build the page registers refreshers,
 * which update single controls, and shapes, strings that tell when the layout itself is out of
 * date. A project change compares the shapes first and runs the refreshers only if they are equal.
 * Edits go back through editProject, which hands the document a changed copy.
 */
#include "video/editor/StudioInspectorPane.h"

#include "screenshot/capture/WallpaperLibrary.h"
#include "screenshot/model/AspectRatioTitle.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/AdaptiveTileGrid.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioDivider.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StyleSwatchButton.h"
#include "video/editor/InspectorCameraAudioPages.h"
#include "video/editor/InspectorCaptionsPage.h"
#include "video/editor/InspectorExportPage.h"
#include "video/editor/InspectorRows.h"
#include "video/editor/InspectorSegmentPages.h"
#include "video/editor/VideoEditDocument.h"
#include "video/editor/VideoEditSelection.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace {

using Fill = ScreenshotStyle::Fill;
using GradientPreset = ScreenshotStyle::GradientPreset;
using Aspect = ScreenshotStyle::AspectRatioPreset;

// The gradient swatch's ring sits 2 points outside the bar, in the tab's colour.
constexpr StyleSwatchButton::Ring gradientRing{2, 1, true, 1.5};
constexpr double gradientHeight = 30;
constexpr double gradientMinimumWidth = 52;
// The grid's spacing between columns when none is given.
constexpr double gradientColumnSpacing = 8;
constexpr double gradientRowSpacing = 6;
constexpr double wallpaperHeight = 34;
constexpr double wallpaperMinimumWidth = 50;
constexpr double wallpaperSpacing = 6;

// The order of the tab's gradient swatches.
constexpr std::array<GradientPreset, 8> gradientOrder{GradientPreset::aurora,  GradientPreset::azure,
                                                      GradientPreset::dusk,    GradientPreset::flamingo,
                                                      GradientPreset::candy,   GradientPreset::citrus,
                                                      GradientPreset::emerald, GradientPreset::midnight};

double tabSpacing(StudioInspectorPane::Tab tab)
{
    using Tab = StudioInspectorPane::Tab;
    return tab == Tab::pointerCamera || tab == Tab::audioSpeed ? 12 : 10;
}


QLabel* heading(const QString& englishTitle, const StudioInspectorPane& pane, QWidget* parent)
{
    auto* label = new QLabel(localized(englishTitle), parent);
    // Plain text, so a translation holding markup characters is shown as it stands rather than
    // read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(studioFont(StudioTextStyle::caption, pane.themeManager().fontScale(), QFont::DemiBold));
    return label;
}

// Empty for a fill of another kind. An empty optional equals no preset, so the refresh then
// outlines no gradient swatch.
std::optional<GradientPreset> selectedGradient(const Fill& fill)
{
    if (const auto* gradient = std::get_if<Fill::Gradient>(&fill.value))
        return gradient->preset;
    return std::nullopt;
}

std::optional<QUrl> selectedWallpaper(const Fill& fill)
{
    if (const auto* wallpaper = std::get_if<Fill::Wallpaper>(&fill.value))
        return wallpaper->url;
    return std::nullopt;
}

} // namespace

StudioInspectorPane::StudioInspectorPane(const VideoEditorParts& editor, WallpaperLibrary& wallpapers, ToolTheme theme,
                                         QWidget* parent)
    : StudioInspectorPane(editor, wallpapers, std::move(theme), ThemeManager::shared(), parent)
{
}

StudioInspectorPane::StudioInspectorPane(const VideoEditorParts& editor, WallpaperLibrary& wallpapers, ToolTheme theme,
                                         ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), editor_(editor), wallpapers_(wallpapers), theme_(std::move(theme)), themeManager_(themeManager)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // Keyed by the tab's number; a tab with no entry gets an empty page. The builders share one
    // signature, the pane and the layout to fill, so setPageBuilder can swap any of them later.
    builders_.insert(int(Tab::background), &StudioInspectorPane::buildBackgroundPage);
    builders_.insert(int(Tab::zoom), &InspectorSegmentPages::buildZoomPage);
    builders_.insert(int(Tab::masks), &InspectorSegmentPages::buildMasksPage);
    builders_.insert(int(Tab::pointerCamera), InspectorCameraAudioPages::pointerCameraPage());
    builders_.insert(int(Tab::audioSpeed), InspectorCameraAudioPages::audioSpeedPage());
    builders_.insert(int(Tab::captions), &InspectorCaptionsPage::build);
    builders_.insert(int(Tab::exportTab), &InspectorExportPage::build);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new QWidget(this);
    auto* flow = new StudioFlowLayout(barSpacing, barSpacing, StudioFlowLayout::Alignment::leading, bar_);
    flow->setContentsMargins(12, 10, 12, 10);
    column->addWidget(bar_);
    column->addWidget(studioDivider(this));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setBackgroundRole(QPalette::Window);
    column->addWidget(scroll_, 1);
    buildChips();

    connect(&editor_.document, &VideoEditDocument::projectChanged, this, &StudioInspectorPane::projectDidChange);
    connect(&editor_.selection, &VideoEditSelection::inspectorTabChanged, this, [this] {
        refreshChips();
        rebuildPage();
    });
    connect(&editor_.selection, &VideoEditSelection::selectionChanged, this, &StudioInspectorPane::rebuildPage);
    connect(&wallpapers_, &WallpaperLibrary::itemsChanged, this, [this] {
        // The background page is built from the library's items; on another tab the new list is
        // picked up when that page is next built.
        if (editor_.selection.inspectorTab() == Tab::background)
            rebuildPage();
    });
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, &StudioInspectorPane::rebuildPage);
    bindLocalizedTexts(this, [this] {
        // Chip i belongs to tab i of allInspectorTabs, the order buildChips added them in. The
        // chips stay and get new titles, while texts on the page, such as its headings, are looked
        // up once as it is built and so need a rebuild.
        for (qsizetype i = 0; i < chips_.size(); ++i)
            chips_[i]->setTitle(
                localized(VideoEditSelection::inspectorTabTitle(VideoEditSelection::allInspectorTabs()[i])));
        rebuildPage();
    });
}

const VideoEditProject& StudioInspectorPane::project() const { return editor_.document.project(); }

void StudioInspectorPane::editProject(const std::function<void(VideoEditProject&)>& edit)
{
    // The edit works on a copy, so the document receives one whole project however many fields the
    // edit touches.
    VideoEditProject changed = editor_.document.project();
    edit(changed);
    editor_.document.setProject(changed);
}

void StudioInspectorPane::setPageBuilder(Tab tab, PageBuilder builder)
{
    // Replaces the builder already set for the tab. The page on screen is rebuilt at once; another
    // tab uses the new builder when it is next opened.
    builders_.insert(int(tab), std::move(builder));
    if (editor_.selection.inspectorTab() == tab)
        rebuildPage();
}

void StudioInspectorPane::buildChips()
{
    for (const Tab tab : VideoEditSelection::allInspectorTabs()) {
        auto* chip = new StudioChipButton(localized(VideoEditSelection::inspectorTabTitle(tab)), std::nullopt,
                                          tab == editor_.selection.inspectorTab(), theme_, true, themeManager_, bar_);
        chip->setSize(StudioChipButton::Size::tab);
        // The click only asks for the tab; refreshChips marks the chip once the selection reports
        // the change, so a tab set from elsewhere takes the same path.
        connect(chip, &QAbstractButton::clicked, this, [this, tab] { editor_.selection.setInspectorTab(tab); });
        bar_->layout()->addWidget(chip);
        chips_.append(chip);
    }
}

void StudioInspectorPane::refreshChips()
{
    const auto& tabs = VideoEditSelection::allInspectorTabs();
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(tabs[i] == editor_.selection.inspectorTab());
}

void StudioInspectorPane::onRefresh(std::function<void()> refresh)
{
    // Run once straight away, so a builder needn't set the first state separately. Whatever the
    // refresher captures must last until the next rebuildPage, which drops the list before the
    // page goes.
    refresh();
    refreshers_.push_back(std::move(refresh));
}

void StudioInspectorPane::rebuildWhenChanges(std::function<QString()> shape) { shapes_.push_back(std::move(shape)); }

QString StudioInspectorPane::currentShape() const
{
    QStringList parts;
    for (const auto& shape : shapes_)
        parts.append(shape());
    // The separator keeps neighbouring parts apart: without it, "1" and "23" would join to the
    // same text as "12" and "3", and a needed rebuild would be missed.
    return parts.join(QChar(0x1f));
}

void StudioInspectorPane::rebuildPage()
{
    // Cleared first, because refreshers can hold bare pointers to the old page's controls.
    // Emptying background_ also keeps the builder from appending its swatches to the old ones.
    refreshers_.clear();
    shapes_.clear();
    background_ = {};

    auto* page = new QWidget;
    page->setBackgroundRole(QPalette::Window);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(int(pagePadding), int(pagePadding), int(pagePadding), int(pagePadding));
    outer->setSpacing(int(pageSpacing));
    auto* stack = new QVBoxLayout;
    const Tab tab = editor_.selection.inspectorTab();
    stack->setSpacing(int(tabSpacing(tab)));
    // Joined to the page's layout before the builder runs, as builders take page->parentWidget()
    // as the parent of their controls, and a loose layout has none.
    outer->addLayout(stack);
    outer->addStretch(1);
    // Built before it goes on screen: widgets added to a shown page would stay hidden.
    if (const auto builder = builders_.value(int(tab)))
        builder(*this, stack);
    // The old page goes once its events are done: the rebuild may come from one of its own controls.
    if (QWidget* old = scroll_->takeWidget()) {
        // The page was taken out because setWidget would delete it at once. It is hidden since it
        // still exists until the event loop gets to it.
        old->hide();
        old->deleteLater();
    }
    page_ = page;
    scroll_->setWidget(page);
    // Taken after the builder has run, since that is what registers the shapes.
    builtShape_ = currentShape();
    ++buildCount_;
    Q_EMIT pageBuilt();
}

void StudioInspectorPane::projectDidChange()
{
    // A rebuild reads the current project and runs each refresher as it is registered, so nothing
    // is left to refresh afterwards.
    if (currentShape() != builtShape_) {
        rebuildPage();
        return;
    }
    for (const auto& refresh : refreshers_)
        refresh();
}

InspectorSliderRow* StudioInspectorPane::addSliderRow(QVBoxLayout* page, const QString& englishTitle,
                                                      std::optional<QString> format, const QString& suffix,
                                                      double multiplier, double minimum, double maximum,
                                                      std::function<double&(VideoEditProject&)> field)
{
    // Only read: the project is the editor's own, not a constant.
    const auto read = [this, field] { return field(const_cast<VideoEditProject&>(editor_.document.project())); };
    // One accessor serves both ways: on the document's project it reads, on editProject's copy it
    // is assigned to. Moving Padding to 40 copies the project, sets background.padding to 40 in
    // the copy and passes that on.
    InspectorSliderRow* row = sliderRow(
        localized(englishTitle), std::move(format), read(),
        [this, field](double value) { editProject([&](VideoEditProject& project) { field(project) = value; }); },
        suffix, multiplier, ContinuousRange{minimum, maximum}, themeManager_, page->parentWidget());
    page->addWidget(row);
    onRefresh([row, read] { row->showValue(read()); });
    return row;
}

void StudioInspectorPane::buildBackgroundPage(StudioInspectorPane& pane, QVBoxLayout* page)
{
    QWidget* parent = page->parentWidget();
    BackgroundControls& controls = pane.background_;
    const QColor accent = pane.theme_.primary;
    // Only the fill is written, so padding, corner radius and shadow keep their values while the
    // video is plain and apply again when another fill is chosen.
    const auto setFill = [&pane](const Fill& fill) {
        pane.editProject([&](VideoEditProject& project) { project.background.fill = fill; });
    };

    page->addWidget(heading(BRIMORA_TEXT("Background Gradient"), pane, parent));
    // The ring is drawn inside each swatch's margin, so the grid's spacing is what is left between margins.
    const double ringMargin = StyleSwatchButton::margin(StyleSwatchButton::Shape::gradient, gradientRing);
    // What the margin adds to a tile's width it takes from the gap, so the bars stay at least 52
    // wide and 8 apart: a margin of 3 would give tiles of 58 and a gap of 2. The row gap stops at
    // 0, as a margin above 3 would turn it negative.
    auto* gradients = new AdaptiveTileGrid(gradientMinimumWidth + 2 * ringMargin,
                                           gradientColumnSpacing - 2 * ringMargin,
                                           std::max(0.0, gradientRowSpacing - 2 * ringMargin), parent);
    for (const GradientPreset preset : gradientOrder) {
        const ScreenshotStyle::GradientColors colors = ScreenshotStyle::colors(preset);
        auto* swatch = StyleSwatchButton::gradient(colors.start.toColor(), colors.end.toColor(), accent, gradients);
        swatch->setRing(gradientRing);
        swatch->setSwatchHeight(gradientHeight);
        swatch->setAccessibleName(toString(preset));
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [setFill, preset] { setFill(Fill::gradient(preset)); });
        gradients->addTile(swatch);
        // Appended in gradientOrder, as the refresh pairs swatch i with preset i.
        controls.gradients.append(swatch);
    }
    page->addWidget(gradients);

    const QList<WallpaperLibrary::Item>& items = pane.wallpapers_.items();
    if (!items.isEmpty()) {
        auto* section = new QWidget(parent);
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(page->spacing()));
        column->addWidget(heading(BRIMORA_TEXT("Wallpapers"), pane, section));
        const double margin = StyleSwatchButton::margin(StyleSwatchButton::Shape::thumbnail, {});
        auto* grid = new AdaptiveTileGrid(wallpaperMinimumWidth + 2 * margin, wallpaperSpacing - 2 * margin, section);
        for (const WallpaperLibrary::Item& item : items) {
            auto* thumb = StyleSwatchButton::thumbnail(item.thumbnail, accent, grid);
            thumb->setSwatchHeight(wallpaperHeight);
            thumb->setAccessibleName(item.name);
            // Copied into the handler, as the item belongs to the library's list. The refresh
            // makes its url the same way, so the two compare equal for the chosen wallpaper.
            const QUrl url = QUrl::fromLocalFile(item.path);
            QObject::connect(thumb, &QAbstractButton::clicked, thumb, [setFill, url] { setFill(Fill::wallpaper(url)); });
            grid->addTile(thumb);
            controls.wallpapers.append(thumb);
        }
        column->addWidget(grid);
        page->addWidget(section);
        controls.wallpaperSection = section;
    }

    auto* plainRow = new QHBoxLayout;
    controls.plainButton = new StudioButton(localized(BRIMORA_TEXT("Plain Video")),
                                            StudioSecondaryButtonStyle{false, accent, false}, pane.themeManager_,
                                            parent);
    controls.plainButton->setControlSize(StudioControlSize::small);
    QObject::connect(controls.plainButton, &QAbstractButton::clicked, controls.plainButton,
                     [setFill] { setFill(Fill::plain()); });
    plainRow->addWidget(controls.plainButton);
    plainRow->addStretch(1);
    page->addLayout(plainRow);
    // The row is on screen: the first time, the library starts its one load.
    pane.wallpapers_.loadIfNeeded();

    page->addWidget(studioDivider(parent));

    using Field = std::function<double&(VideoEditProject&)>;
    const auto row = [&](const QString& title, const QString& suffix, double multiplier, double maximum, Field field) {
        return pane.addSliderRow(page, title, std::nullopt, suffix, multiplier, 0, maximum, std::move(field));
    };
    controls.padding = row(BRIMORA_TEXT("Padding"), QStringLiteral("px"), 1, 140,
                           [](VideoEditProject& p) -> double& { return p.background.padding; });
    controls.cornerRadius = row(BRIMORA_TEXT("Corner Radius"), QStringLiteral("px"), 1, 40,
                                [](VideoEditProject& p) -> double& { return p.background.cornerRadius; });
    // Kept as a fraction from 0 to 1; the multiplier of 100 goes with the % sign, so 0.45 stands
    // for 45%.
    controls.shadow = row(BRIMORA_TEXT("Shadow"), QStringLiteral("%"), 100, 1,
                          [](VideoEditProject& p) -> double& { return p.background.shadow; });
    controls.backgroundBlur = row(BRIMORA_TEXT("Background Blur"), QString(), 1, 35,
                                  [](VideoEditProject& p) -> double& { return p.background.backgroundBlur; });

    auto* aspect = new QComboBox(parent);
    for (const Aspect preset : ScreenshotStyle::allAspectRatioPresets)
        aspect->addItem(localized(aspectRatioTitle(preset)), int(preset));
    aspect->setAccessibleName(localized(BRIMORA_TEXT("Aspect Ratio")));
    // Connected only after the items are in: adding the first one selects it, which would have
    // written that preset into the project.
    QObject::connect(aspect, &QComboBox::currentIndexChanged, aspect, [&pane, aspect](int index) {
        if (index < 0)
            return;
        const auto preset = Aspect(aspect->itemData(index).toInt());
        pane.editProject([&](VideoEditProject& project) { project.background.aspect = preset; });
    });
    page->addWidget(labeledRow(BRIMORA_TEXT("Aspect Ratio"), aspect, pane.themeManager_, parent));
    controls.aspect = aspect;

    // Registered last because the controls are captured by value: one created later would be
    // missing from the copy. They belong to the page, so the copied pointers hold until
    // rebuildPage clears the refreshers.
    pane.onRefresh([&pane, controls] {
        const VideoBackgroundStyle& style = pane.project().background;
        const std::optional<GradientPreset> gradient = selectedGradient(style.fill);
        const std::optional<QUrl> wallpaper = selectedWallpaper(style.fill);
        const bool plain = style.fill.kind() == Fill::Kind::plain;
        for (qsizetype i = 0; i < controls.gradients.size(); ++i)
            controls.gradients[i]->setOutlined(gradient == gradientOrder[std::size_t(i)]);
        const QList<WallpaperLibrary::Item>& items = pane.wallpapers_.items();
        // The library's list can have changed length since the page was built, so both ends are
        // checked.
        for (qsizetype i = 0; i < controls.wallpapers.size() && i < items.size(); ++i)
            controls.wallpapers[i]->setOutlined(wallpaper == QUrl::fromLocalFile(items[i].path));
        // A new style lays the button out again; only a change of state needs one.
        if (controls.plainButton->secondaryStyle()->isActive != plain)
            controls.plainButton->setStyle(StudioSecondaryButtonStyle{plain, pane.theme_.primary, false});
        for (QWidget* row : {static_cast<QWidget*>(controls.padding), static_cast<QWidget*>(controls.cornerRadius),
                             static_cast<QWidget*>(controls.shadow)})
            InspectorRows::setDependentEnabled(row, !plain);
        // Stricter than the rows above: a gradient enables those three but leaves the blur off,
        // since only a wallpaper turns it on.
        InspectorRows::setDependentEnabled(controls.backgroundBlur, wallpaper.has_value());
        // Without the blocker, setting the index would fire the handler above and write the preset
        // back as an edit of its own. An aspect missing from the list gives -1, which leaves the
        // box with no choice.
        const QSignalBlocker quiet(controls.aspect);
        controls.aspect->setCurrentIndex(controls.aspect->findData(int(style.aspect)));
    });
}
