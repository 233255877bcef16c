/*
 * Lays out the About page and keeps its texts, colours, report count and update button current.
 * The constructor makes the widgets without their texts, connects to the language, theme and
 * update signals, then runs the same apply methods that those signals call later. The report count
 * is read from disk in one method and stored; the label is rewritten from the stored number.
 * Opening pages and showing folders go through replaceable helpers, with desktop defaults when
 * none are given.
 */
#include "shell/settings/AboutSettingsTab.h"

#include "navigation/ToolRegistry.h"
#include "platform/linux/FileManagerReveal.h"
#include "services/diagnostics/LocalDiagnosticsManager.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/notices/ThirdPartyLicensesSheet.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "shell/settings/AboutAppIcon.h"
#include "shell/settings/AboutUpdateStatusView.h"
#include "support/updates/UpdateChecker.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Works on a copy of the label's palette, so its other colour roles stay as they were.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The null and empty arguments make the main constructor choose its defaults.
AboutSettingsTab::AboutSettingsTab(QWidget* parent)
    : AboutSettingsTab(ThemeManager::shared(), LocalizationCenter::shared(), LocalDiagnosticsManager::shared(),
                       nullptr, {}, nullptr, parent)
{
}

AboutSettingsTab::AboutSettingsTab(ThemeManager& themeManager, LocalizationCenter& l10n,
                                   LocalDiagnosticsManager& diagnostics, FileReveal* reveal, OpenURL openURL,
                                   UpdateChecker* updateChecker, QWidget* parent)
    : QWidget(parent)
    , themeManager_(themeManager)
    , l10n_(l10n)
    , diagnosticsManager_(diagnostics)
    , reveal_(reveal)
    , openURL_(std::move(openURL))
    , updateChecker_(updateChecker ? *updateChecker : UpdateChecker::shared())
{
    setObjectName(QStringLiteral("AboutSettingsTab"));
    // The default helper is a child of the tab and goes with it. One handed in is not taken over
    // and must outlive the tab.
    if (!reveal_)
        reveal_ = new FileManagerReveal(QDBusConnection::sessionBus(), {}, this);
    if (!openURL_)
        openURL_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    column->setSpacing(spacing);
    // Pairs with the stretch at the end of the column, so the content stays centred vertically
    // when there is height to spare.
    column->addStretch(1);

    icon_ = new AboutAppIcon(this);
    column->addWidget(icon_, 0, Qt::AlignHCenter);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("aboutTitle"));
    column->addWidget(title_, 0, Qt::AlignHCenter);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("aboutVersion"));
    column->addWidget(version_, 0, Qt::AlignHCenter);

    statement_ = new QLabel(this);
    statement_->setObjectName(QStringLiteral("aboutStatement"));
    statement_->setWordWrap(true);
    statement_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    statement_->setMaximumWidth(statementMaximumWidth);
    statement_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Centred by stretches, not by an alignment flag: an aligned item's height
    // would be worked out for the whole column's width and cut the last lines.
    auto* statementRow = new QHBoxLayout;
    statementRow->addStretch(1);
    // The factor of 100 against 1 on each side gives the text nearly all the width until it
    // reaches its maximum. Leaving spacing aside, a row 700 wide gives the statement 500 and each
    // side 100.
    statementRow->addWidget(statement_, 100);
    statementRow->addStretch(1);
    column->addLayout(statementRow);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 2, 0, 0);
    links->setSpacing(linkSpacing);
    const StudioSecondaryButtonStyle linkStyle{false, ToolTheme::accent().primary, false};
    // The text is empty here and in the other buttons because applyTexts() sets it, now and after
    // each language change.
    checkForUpdates_ = new StudioButton(QString(), StudioPrimaryButtonStyle{ToolTheme::accent(), false}, themeManager_,
                                        this);
    checkForUpdates_->setObjectName(QStringLiteral("aboutCheckForUpdates"));
    checkForUpdates_->setControlSize(StudioControlSize::small);
    checkForUpdates_->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    connect(checkForUpdates_, &QAbstractButton::clicked, this, &AboutSettingsTab::checkForUpdates);
    website_ = new StudioButton(QString(), linkStyle, themeManager_, this);
    website_->setObjectName(QStringLiteral("aboutWebsite"));
    website_->setControlSize(StudioControlSize::small);
    website_->setSymbol(QStringLiteral("safari"));
    connect(website_, &QAbstractButton::clicked, this, &AboutSettingsTab::openWebsite);
    licenses_ = new StudioButton(QString(), linkStyle, themeManager_, this);
    licenses_->setObjectName(QStringLiteral("aboutLicenses"));
    licenses_->setControlSize(StudioControlSize::small);
    licenses_->setSymbol(QStringLiteral("doc.plaintext"));
    connect(licenses_, &QAbstractButton::clicked, this, &AboutSettingsTab::showThirdPartyLicenses);
    // Decided once, when the tab is built; openWebsite() still tests the address at each click.
    website_->setEnabled(!websiteURL().isEmpty());
    links->addStretch(1);
    links->addWidget(checkForUpdates_);
    links->addWidget(website_);
    links->addWidget(licenses_);
    links->addStretch(1);
    column->addLayout(links);

    auto* diagnosticsRow = new QHBoxLayout;
    diagnosticsRow->setSpacing(diagnosticsSpacing);
    diagnostics_ = new QLabel(this);
    diagnostics_->setObjectName(QStringLiteral("aboutDiagnostics"));
    showFolder_ = new QPushButton(this);
    showFolder_->setObjectName(QStringLiteral("aboutShowFolder"));
    showFolder_->setFlat(true);
    // Inside a dialog a push button is auto-default, and Return could press it; this turns that
    // off.
    showFolder_->setAutoDefault(false);
    showFolder_->setCursor(Qt::PointingHandCursor);
    connect(showFolder_, &QPushButton::clicked, this, &AboutSettingsTab::revealDiagnosticsFolder);
    diagnosticsRow->addStretch(1);
    diagnosticsRow->addWidget(diagnostics_);
    diagnosticsRow->addWidget(showFolder_);
    diagnosticsRow->addStretch(1);
    column->addLayout(diagnosticsRow);
    // Shares the checker with the button above, so the status shown and the button's state come
    // from one source.
    updateStatus_ = new AboutUpdateStatusView(updateChecker_, themeManager_, l10n_, this);
    column->addWidget(updateStatus_);
    column->addStretch(1);
    connect(&updateChecker_, &UpdateChecker::statusChanged, this, &AboutSettingsTab::applyUpdateStatus);
    // The signal reports only later changes, so a check already running when the tab is built has
    // to be picked up here.
    applyUpdateStatus();

    // Naming this tab as the receiver lets Qt drop the connections when it is destroyed, so
    // longer-lived managers do not call into a deleted tab.
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &AboutSettingsTab::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &AboutSettingsTab::applyTheme);
    // These calls write to the labels and buttons, so they must stay after all of them have been
    // made.
    refreshDiagnosticsCount();
    applyTexts();
    applyTheme();
}

QUrl AboutSettingsTab::websiteURL() const { return updateChecker_.productPageURL(); }

QString AboutSettingsTab::shortVersion(const QString& applicationVersion)
{
    return applicationVersion.isEmpty() ? QStringLiteral("1.0.0") : applicationVersion;
}

QString AboutSettingsTab::buildNumber()
{
#ifdef BRIMORA_BUILD_NUMBER
    // The macro must expand to a quoted string, since QStringLiteral accepts only a literal.
    return QStringLiteral(BRIMORA_BUILD_NUMBER);
#else
    return QStringLiteral("1");
#endif
}

void AboutSettingsTab::refreshDiagnosticsCount()
{
    // At most ten small files are kept, so reading them here is cheap; painting never reads them.
    diagnosticsCount_ = int(diagnosticsManager_.loadSummaries().size());
    applyDiagnosticsCount();
}

// Kept apart from the counting so that a language change can rewrite the sentence without reading
// the reports again.
void AboutSettingsTab::applyDiagnosticsCount()
{
    diagnostics_->setText(formatText(
        l10n_.localized(QStringLiteral("On-device diagnostic reports saved locally: %d (never uploaded)")),
        {qint64(diagnosticsCount_)}));
    // With no reports the button is hidden; from the first one on it is shown.
    showFolder_->setVisible(diagnosticsCount_ >= 1);
}

void AboutSettingsTab::applyTexts()
{
    title_->setText(l10n_.localized(QStringLiteral("Brimora Studio")));
    version_->setText(formatText(l10n_.localized(QStringLiteral("Version %@ (Build %@) · Studio Edition")),
                                 {shortVersion(QCoreApplication::applicationVersion()), buildNumber()}));
    // The number is the size of the registry's order list, so it follows that list while the
    // translated sentence stays the same.
    statement_->setText(formatText(
        l10n_.localized(QStringLiteral(
            "All %d Brimora tools process files locally on this computer using X11, FFmpeg, Poppler, Tesseract & "
            "PulseAudio. No analytics or tracking: the network is used only for signed update checks, optional bug "
            "reports, and when you run the network monitor's public-address or ping check.")),
        {qint64(ToolRegistry::order().size())}));
    checkForUpdates_->setText(l10n_.localized(QStringLiteral("Check for Updates")));
    website_->setText(l10n_.localized(QStringLiteral("Website & Support")));
    licenses_->setText(l10n_.localized(QStringLiteral("Third-Party Licenses")));
    showFolder_->setText(l10n_.localized(QStringLiteral("Show Folder")));
    // This label mixes a translated sentence with the stored count, so it has its own method,
    // which must run here too or the old language would remain.
    applyDiagnosticsCount();
}

// Runs at construction, when the theme changes and when this widget's palette changes. Fonts are
// made afresh from the current scale each time, so repeated calls do not add up.
void AboutSettingsTab::applyTheme()
{
    const double scale = themeManager_.fontScale();
    title_->setFont(studioFont(StudioTextStyle::pageTitle, scale, QFont::Bold));
    version_->setFont(studioFont(StudioTextStyle::rowTitle, scale));
    statement_->setFont(studioFont(StudioTextStyle::body, scale));
    diagnostics_->setFont(studioFont(StudioTextStyle::caption, scale));
    showFolder_->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));

    const QColor primary = StudioControlColors::primaryOf(*this);
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    // The colours go to the children's palettes, not to the tab's own. Setting the tab's palette
    // here would send it another PaletteChange, and changeEvent() would call this method again.
    setTextColor(title_, primary);
    for (QLabel* label : {version_, statement_, diagnostics_})
        setTextColor(label, secondary);
    QPalette button = showFolder_->palette();
    button.setColor(QPalette::ButtonText, primary);
    showFolder_->setPalette(button);
}

void AboutSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reports may have been added or removed while the tab was hidden, so the count is taken again
    // at each showing.
    refreshDiagnosticsCount();
}

bool AboutSettingsTab::event(QEvent* event)
{
    // The window passes its activation on to its visible children.
    if (event->type() == QEvent::WindowActivate)
        refreshDiagnosticsCount();
    // The event still goes to the base class, which dispatches it to the other handlers, such as
    // showEvent() and changeEvent().
    return QWidget::event(event);
}

void AboutSettingsTab::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

// The guarded pointer turns null by itself when the sheet is deleted, so callers must expect null
// once it has closed.
ThirdPartyLicensesSheet* AboutSettingsTab::licensesSheet() const { return sheet_.data(); }

void AboutSettingsTab::applyUpdateStatus()
{
    // The button is off only while a check is running; every other state, whatever its result,
    // lets the user ask again.
    checkForUpdates_->setEnabled(updateChecker_.status().kind != UpdateStatus::Kind::checking);
}

void AboutSettingsTab::checkForUpdates() { updateChecker_.checkForUpdates(true); }

void AboutSettingsTab::openWebsite()
{
    // A build without an update server has no product page to open.
    if (const QUrl page = websiteURL(); page.isValid() && !page.isEmpty())
        openURL_(page);
}

void AboutSettingsTab::showThirdPartyLicenses()
{
    // A sheet that still exists is brought to the front instead of opening a second one. Closing
    // deletes it and clears the guarded pointer, so a later click builds a new sheet.
    if (sheet_) {
        sheet_->raise();
        sheet_->activateWindow();
        return;
    }
    // The parent is the top-level window, not the tab, so the sheet belongs to the whole window.
    sheet_ = new ThirdPartyLicensesSheet(window());
    // Without this a closed sheet would live on as a hidden child of the window, and the test
    // above would keep finding it.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

// Takes the folder from the diagnostics manager at each click and does nothing when that path is
// empty. Otherwise the folder is made before it is shown, as it may not exist yet; mkpath() also
// creates missing parents and leaves an existing folder alone.
void AboutSettingsTab::revealDiagnosticsFolder()
{
    const QString folder = diagnosticsManager_.directory();
    if (folder.isEmpty())
        return;
    // A folder that cannot be made is still asked for: the file manager says what is wrong.
    QDir().mkpath(folder);
    reveal_->showItems({QUrl::fromLocalFile(folder)});
}
