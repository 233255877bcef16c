/*
 * Builds the sidebar as a column of header, search field, scrolling navigation, optional
 * bug-report card and footer, and keeps it in step with the services in its context. Widgets are
 * created with empty texts; separate apply methods then fill in texts, fonts, selection and job
 * state, once at the end of construction and again on the matching signal. Clicks mostly change a
 * service rather than a widget, and the sidebar updates when that service signals back. It also
 * paints the material behind its content and tells the window which area to blur.
 */
#include "shell/window/StudioSidebar.h"

#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "shell/window/ShellRules.h"
#include "support/bugreport/BugReportManager.h"
#include "support/bugreport/BugReportModalView.h"
#include "support/updates/UpdateChecker.h"
#include "shell/window/ShellSeparator.h"
#include "shell/window/SidebarFooterButton.h"
#include "shell/window/SidebarHeader.h"
#include "shell/window/SidebarRunningJobsCapsule.h"
#include "shell/window/SidebarSearchButton.h"
#include "shell/window/SidebarToolRow.h"
#include "shell/window/SidebarTopNavButton.h"
#include "ui/controls/MaterialSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/ElidedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

StudioSidebar::StudioSidebar(const StudioShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("studioSidebar"));
    ThemeManager& theme = context_.pages.theme;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new SidebarHeader(QString(), theme, this);
    column->addWidget(header_);

    search_ = new SidebarSearchButton(QString(), theme, this);
    connect(search_, &QAbstractButton::clicked, this, &StudioSidebar::commandPaletteRequested);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 10);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);

    // The stretch of 1 gives the navigation the spare height and so keeps the card and footer at
    // the bottom.
    column->addWidget(buildNavigation(), 1);
    if (BugReportManager* reporter = context_.bugReporter) {
        auto* card = new SidebarBugReportCard(context_.pages.l10n, theme, [reporter] { reporter->openReporter(); }, this);
        auto* cardRow = new QHBoxLayout;
        cardRow->setContentsMargins(10, 0, 10, 8);
        cardRow->addWidget(card);
        column->addLayout(cardRow);
    }
    column->addWidget(new ShellSeparator(Qt::Horizontal, this));
    column->addWidget(buildFooter());

    connect(&context_.pages.navigation, &AppNavigation::selectionChanged, this, &StudioSidebar::applySelection);
    connect(&context_.pages.engine, &JobEngine::jobsChanged, this, &StudioSidebar::applyJobs);
    // Both signals lead to one slot, because it shows the length of the job list as well as the
    // number of running jobs.
    connect(&context_.pages.engine, &JobEngine::runningJobCountChanged, this, &StudioSidebar::applyJobs);
    connect(&context_.pages.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &StudioSidebar::applyTexts);
    connect(&theme, &ThemeManager::themeChanged, this, &StudioSidebar::applyFonts);
    if (context_.updateChecker)
        connect(context_.updateChecker, &UpdateChecker::statusChanged, this, &StudioSidebar::applyUpdateMark);
    // The apply methods use the header, rows, headings and footer buttons without null checks, so
    // they can run only after everything above is built.
    applyTexts();
    applyFonts();
    applySelection();
    applyJobs();
}

QWidget* StudioSidebar::buildNavigation()
{
    ThemeManager& theme = context_.pages.theme;
    // The click handlers below capture this reference. It names the context's object and not a
    // local, so they remain valid after this method returns, for as long as that navigation lives.
    AppNavigation& navigation = context_.pages.navigation;

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the viewport's width, so rows fill it and elide their titles instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);

    auto* list = new QWidget;
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(10, 0, 10, 10);
    stack->setSpacing(10);

    auto* top = new QVBoxLayout;
    top->setSpacing(2);
    home_ = new SidebarTopNavButton(QString(), QStringLiteral("house.fill"), ToolTheme::accent(), 0, false, false,
                                    theme, list);
    home_->setObjectName(QStringLiteral("home"));
    connect(home_, &QAbstractButton::clicked, this,
            [&navigation] { navigation.setSelection(SidebarSelection::home()); });
    history_ = new SidebarTopNavButton(QString(), QStringLiteral("clock.arrow.circlepath"), ToolTheme::accent(), 0,
                                       false, false, theme, list);
    history_->setObjectName(QStringLiteral("history"));
    connect(history_, &QAbstractButton::clicked, this,
            [&navigation] { navigation.setSelection(SidebarSelection::history()); });
    top->addWidget(home_);
    top->addWidget(history_);
    stack->addLayout(top);

    auto* separatorRow = new QHBoxLayout;
    separatorRow->setContentsMargins(6, 0, 6, 0);
    separatorRow->addWidget(new ShellSeparator(Qt::Horizontal, list));
    stack->addLayout(separatorRow);

    for (const ShellRules::ToolSection& section : ShellRules::toolSections(context_.pages.registry.modules())) {
        auto* group = new QVBoxLayout;
        group->setSpacing(2);
        auto* heading = new ElidedLabel(list);
        heading->setTone(ElidedLabel::Tone::secondary);
        // The English heading is kept beside its label as the lookup key, so applyTexts() can
        // translate it anew after each language change.
        headings_.append({heading, ShellRules::categoryHeading(section.category)});
        auto* headingRow = new QHBoxLayout;
        headingRow->setContentsMargins(10, 0, 10, 2);
        headingRow->addWidget(heading);
        group->addLayout(headingRow);
        for (const ToolManifest& manifest : section.tools) {
            auto* row = new SidebarToolRow(manifest.id, QString(), manifest.symbol,
                                           ToolTheme::forKey(manifest.themeKey), false, theme, list);
            // Choosing a tool here opens it fresh: files handed to it earlier are dropped.
            connect(row, &QAbstractButton::clicked, this,
                    [&navigation, id = manifest.id] { navigation.consumeInitialFiles(id); });
            // applySelection() and applyTexts() go through this list, so a row left out would show
            // no title and no selection.
            toolRows_.append(row);
            group->addWidget(row);
        }
        stack->addLayout(group);
    }
    // Takes up the leftover height, so a short list stays at the top instead of spreading out.
    stack->addStretch(1);
    // The scroll area takes ownership of the list here and also switches the list's background
    // filling on, which is why filling is switched off after this call and not before.
    scroll->setWidget(list);
    // The material shows through the list.
    list->setAutoFillBackground(false);
    return scroll;
}

// The label callbacks read the theme, language and update state from the context when they run
// instead of keeping copies. After a change it is therefore enough to call refresh() on the button
// concerned.
QWidget* StudioSidebar::buildFooter()
{
    ThemeManager& theme = context_.pages.theme;
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(6);

    // The capsule is created without regard to running jobs; applyJobs() hides it during
    // construction if there are none.
    runningJobs_ = new SidebarRunningJobsCapsule(theme, footer);
    connect(runningJobs_, &QAbstractButton::clicked, this,
            [this] { context_.pages.navigation.setSelection(SidebarSelection::history()); });
    row->addWidget(runningJobs_);

    appearance_ = new SidebarFooterButton(theme, footer);
    appearance_->setObjectName(QStringLiteral("appearance"));
    appearance_->setLabel([this] {
        const double scale = context_.pages.theme.fontScale();
        const AppAppearance current = context_.pages.theme.appearance();
        SidebarFooterButton::Label label;
        label.symbol = ShellRules::appearanceSymbol(current);
        label.symbolSide = studioFontSize(::baseSize(StudioTextStyle::body), scale);
        // The name stays while the running-jobs capsule shows: the footer has room for both,
        // and the sidebar does not change under the pointer when a job starts.
        label.text = context_.pages.l10n.localized(ShellRules::appearanceName(current));
        label.font = studioFont(StudioTextStyle::body, scale, QFont::Medium);
        return label;
    });
    connect(appearance_, &QAbstractButton::clicked, this, [this] { context_.pages.theme.cycleAppearance(); });
    row->addWidget(appearance_);

    language_ = new SidebarFooterButton(theme, footer);
    language_->setObjectName(QStringLiteral("language"));
    language_->setLabel([this] {
        SidebarFooterButton::Label label;
        label.text = ShellRules::languageCode(context_.pages.l10n.effectiveLanguage());
        label.font = studioFont(StudioTextStyle::mono, context_.pages.theme.fontScale(), QFont::Bold);
        return label;
    });
    connect(language_, &QAbstractButton::clicked, this, &StudioSidebar::toggleLanguage);
    row->addWidget(language_);

    // Pushes the settings button to the right edge, away from the other controls.
    row->addStretch(1);
    row->addSpacing(2);

    settings_ = new SidebarFooterButton(theme, footer);
    settings_->setObjectName(QStringLiteral("settings"));
    settings_->setLabel([this] {
        SidebarFooterButton::Label label;
        label.symbol = QStringLiteral("gearshape.fill");
        label.symbolSide = studioFontSize(14.5, context_.pages.theme.fontScale());
        label.frame = 17;
        label.font = studioFont(StudioTextStyle::body, context_.pages.theme.fontScale());
        label.marked = updateAvailable();
        return label;
    });
    connect(settings_, &QAbstractButton::clicked, this, &StudioSidebar::settingsRequested);
    row->addWidget(settings_);
    return footer;
}

// Returns the headings as currently translated, in display order, and not the English keys stored
// with them.
QStringList StudioSidebar::sectionHeadings() const
{
    QStringList shown;
    for (const auto& [label, english] : headings_)
        shown << label->text();
    return shown;
}

void StudioSidebar::toggleLanguage()
{
    LocalizationCenter& l10n = context_.pages.l10n;
    // The toggle starts from the language in effect, so the first click already changes what is
    // shown. The labels are not touched here: applyTexts() follows from effectiveLanguageChanged.
    l10n.setLanguage(ShellRules::toggledLanguage(l10n.effectiveLanguage()));
    // Saving comes after setting, so that the new choice is the one stored.
    l10n.saveLanguage();
}

QColor StudioSidebar::materialColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(44, 44, 47) : QColor(230, 230, 234);
}

void StudioSidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Over the blur the material replaces what lies below instead of blending with it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), MaterialSurface::fill(*this, materialColor(StudioControlColors::colorSchemeOf(*this)),
                                             MaterialSurface::sidebarOpacity));
}

void StudioSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateBlurBehind();
}

void StudioSidebar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A resize that comes before the sidebar is visible passes on an empty region. Visibility is
    // already set when this event arrives, so the real area is handed over now.
    updateBlurBehind();
}

void StudioSidebar::updateBlurBehind()
{
    QWidget* top = window();
    // Without a translucent window nothing behind it could show through, so no blur is requested.
    if (!top->testAttribute(Qt::WA_TranslucentBackground))
        return;
    // The region is in the window's coordinates, hence the mapping: a sidebar of 240 by 700 at the
    // window's left top gives the rectangle (0, 0, 240, 700). When blur is unavailable or the
    // sidebar is hidden, an empty region takes its place.
    MaterialSurface::setBlurBehind(*top, MaterialSurface::blurAvailable() && isVisible()
                                             ? QRegion(QRect(mapTo(top, QPoint(0, 0)), size()))
                                             : QRegion());
}

void StudioSidebar::applySelection()
{
    const SidebarSelection selection = context_.pages.navigation.selection();
    home_->setSelected(selection.kind == SidebarSelection::Kind::home);
    history_->setSelected(selection.kind == SidebarSelection::Kind::history);
    // Going through every row also clears the one selected before. Rows whose state stays the same
    // return early and do not repaint.
    for (SidebarToolRow* row : toolRows_)
        row->setSelected(selection == SidebarSelection::tool(row->toolID()));
}

void StudioSidebar::applyJobs()
{
    const JobEngine& engine = context_.pages.engine;
    const int running = engine.runningJobCount();
    // The badge counts the engine's whole job list, while the spinner and capsule follow the
    // running ones. With 5 jobs of which 2 run, History shows 5 and a spinner, and the capsule
    // shows 2.
    history_->setBadgeCount(int(engine.jobs().size()));
    history_->setRunning(running > 0);
    // The count is set before the capsule is shown, so it does not appear with an old number.
    runningJobs_->setCount(running);
    runningJobs_->setVisible(running >= 1);
    appearance_->refresh();
}

// The English texts serve as lookup keys. Rows and buttons created with empty titles get their
// first text here, and later calls replace it in the new language.
void StudioSidebar::applyTexts()
{
    const LocalizationCenter& l10n = context_.pages.l10n;
    header_->setCaption(l10n.localized(QStringLiteral("STUDIO SUITE")));
    search_->setText(l10n.localized(QStringLiteral("Search tools")));
    home_->setTitle(l10n.localized(QStringLiteral("Home")));
    history_->setTitle(l10n.localized(QStringLiteral("History")));
    for (const auto& [label, english] : headings_)
        label->setText(l10n.localized(english));
    for (SidebarToolRow* row : toolRows_) {
        // A row whose ID the registry does not know keeps the title it has.
        if (const auto module = context_.pages.registry.module(row->toolID()))
            row->setTitle(l10n.localized(module->manifest().title));
    }
    runningJobs_->setToolTip(l10n.localized(QStringLiteral("View History")));
    appearance_->setToolTip(l10n.localized(QStringLiteral("Switch Appearance")));
    language_->setToolTip(l10n.localized(QStringLiteral("Switch English / Tiếng Việt")));
    // Icon-only buttons: screen readers announce these names.
    appearance_->setAccessibleName(appearance_->toolTip());
    language_->setAccessibleName(language_->toolTip());
    appearance_->refresh();
    language_->refresh();
    // The settings tooltip depends on both language and update status, so it is set in its own
    // method, which the update checker's signal reaches as well.
    applyUpdateMark();
}

bool StudioSidebar::updateAvailable() const
{
    // Without an update checker the answer is false and the settings button stays unmarked.
    return context_.updateChecker && context_.updateChecker->status().kind == UpdateStatus::Kind::available;
}

void StudioSidebar::applyUpdateMark()
{
    const LocalizationCenter& l10n = context_.pages.l10n;
    settings_->setToolTip(l10n.localized(updateAvailable() ? QStringLiteral("Settings — Update Available")
                                                           : QStringLiteral("Settings")));
    // The accessible name copies the tooltip just set, so a screen reader hears about the update
    // too.
    settings_->setAccessibleName(settings_->toolTip());
    settings_->refresh();
}

// Fonts are set here for the headings, which are plain labels; the rows, search field and capsule
// connect to the theme themselves and work out their fonts when measuring and painting.
void StudioSidebar::applyFonts()
{
    const double scale = context_.pages.theme.fontScale();
    for (const auto& [label, english] : headings_)
        label->setFont(studioFont(StudioTextStyle::subtitle, scale, QFont::DemiBold));
}
