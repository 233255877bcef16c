#include "tools/disk/pages/DiskToolView.h"

#include "app/core/AppNavigation.h"
#include "framework/ByteCountFormatter.h"
#include "menubar/RunningAppsManager.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/CleanupTabView.h"
#include "tools/disk/pages/DiskPagePieces.h"
#include "tools/disk/pages/DiskVolumeCard.h"
#include "tools/disk/pages/SpaceExplorerTab.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/permissions/PermissionRequests.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using Tab = FreeUpSpaceStore::Tab;
constexpr Tab allTabs[] = {Tab::cleanup, Tab::explorer, Tab::runningApps};

// What tells one tree state from the next: trees compare by their figures, as
// every edit of the store changes a size, a count or the nodes on the path.
QStringList nodeMarks(const DiskNode& node)
{
    return {node.url.toString(), QString::number(node.size), QString::number(node.fileCount),
            QString::number(node.children.size())};
}

QStringList pathMarks(const QList<DiskNode>& path)
{
    QStringList marks;
    for (const DiskNode& node : path)
        marks += nodeMarks(node);
    return marks;
}

QStringList scanMarks(const std::optional<DiskScan>& scan)
{
    if (!scan)
        return {};
    return nodeMarks(scan->root) + QStringList{QString::number(scan->largestFiles.size()),
                                                QString::number(scan->unreadableCount)};
}

QWidget* tabContainer(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return box;
}

} // namespace

DiskToolView::DiskToolView(Services services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , store_(services_.store)
    , theme_(ToolTheme::forToolID(FreeUpSpaceStore::toolID))
    , lastTab_(store_.tab())
    , lastPathStack_(pathMarks(store_.pathStack()))
    , lastScan_(scanMarks(store_.diskScan()))
{
    build();
    connect(&store_, &FreeUpSpaceStore::changed, this, &DiskToolView::refresh);
    connect(&services_.navigation, &AppNavigation::initialFilesChanged, this, &DiskToolView::reactToNavigation);
    connect(&services_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &DiskToolView::applyTexts);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &DiskToolView::handleApplicationStateChanged);
    applyTexts();
}

DiskToolView::~DiskToolView()
{
    if (optionMonitorOn_)
        qApp->removeEventFilter(this);
}

void DiskToolView::build()
{
    ThemeManager& themeManager = services_.theme;
    const double scale = themeManager.fontScale();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    volumeCard_ = new DiskVolumeCard(theme_, themeManager, services_.l10n, this);
    connect(volumeCard_, &DiskVolumeCard::emptyTrashRequested, this, &DiskToolView::requestEmptyTrash);
    layout->addWidget(volumeCard_);

    auto* chipsBox = new QWidget(this);
    auto* chips = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, chipsBox);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const Tab tab : allTabs) {
        auto* chip = new StudioChipButton(FreeUpSpaceStore::toString(tab), std::nullopt, tab == store_.tab(), theme_,
                                          false, themeManager, chipsBox);
        connect(chip, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        chips->addWidget(chip);
        chips_.append(chip);
    }
    layout->addWidget(chipsBox);

    banner_ = new StudioCard(std::nullopt, std::nullopt, theme_.primary, 10, themeManager, this);
    banner_->setObjectName(QStringLiteral("statusBanner"));
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(8);
    auto* info = new StudioSymbolView(QStringLiteral("info.circle.fill"),
                                      studioFont(StudioTextStyle::body, scale).pixelSize(), banner_);
    info->setColor(theme_.primary);
    bannerRow->addWidget(info);
    bannerText_ = DiskPagePieces::label(banner_, studioFont(StudioTextStyle::caption, scale));
    bannerText_->setObjectName(QStringLiteral("statusMessage"));
    bannerText_->setWordWrap(true);
    bannerRow->addWidget(bannerText_, 1);
    auto* close = new PlainSymbolButton(QStringLiteral("xmark"), studioFont(StudioTextStyle::micro, scale).pixelSize(),
                                        16, banner_);
    connect(close, &QAbstractButton::clicked, this, [this] { store_.setStatusMessage(std::nullopt); });
    bannerClose_ = close;
    bannerRow->addWidget(close);
    banner_->contentLayout()->addLayout(bannerRow);
    layout->addWidget(banner_);

    cleanupTab_ = new CleanupTabView(store_, theme_, themeManager, services_.l10n, this);
    connect(cleanupTab_, &CleanupTabView::cleanRequested, this, &DiskToolView::requestClean);
    layout->addWidget(cleanupTab_);
    explorerTab_ = new SpaceExplorerTab(*this, store_, theme_, themeManager, services_.l10n, this);
    explorerTab_->setObjectName(QStringLiteral("explorerTab"));
    layout->addWidget(explorerTab_);
    // The running applications fill this when they are built.
    runningAppsTab_ = tabContainer(this);
    runningAppsTab_->setObjectName(QStringLiteral("runningAppsTab"));
    layout->addWidget(runningAppsTab_);
    layout->addStretch(1);
}

void DiskToolView::applyTexts()
{
    const LocalizationCenter& l10n = services_.l10n;
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setTitle(l10n.localized(FreeUpSpaceStore::toString(allTabs[i])));
    // Each tab's panel carries its tab's name for assistive technologies.
    cleanupTab_->setAccessibleName(l10n.localized(FreeUpSpaceStore::toString(Tab::cleanup)));
    explorerTab_->setAccessibleName(l10n.localized(FreeUpSpaceStore::toString(Tab::explorer)));
    runningAppsTab_->setAccessibleName(l10n.localized(FreeUpSpaceStore::toString(Tab::runningApps)));
    bannerClose_->setAccessibleName(l10n.localized(QStringLiteral("Dismiss")));
    volumeCard_->applyTexts();
    cleanupTab_->applyTexts();
    explorerTab_->applyTexts();
    refresh();
}

void DiskToolView::refresh()
{
    const Tab tab = store_.tab();
    const bool running = tab == Tab::runningApps;
    // The memory card takes the header's place on the running-apps tab once it exists.
    volumeCard_->setVisible(!running && store_.volumeSpace().has_value());
    if (store_.volumeSpace())
        volumeCard_->setVolume(*store_.volumeSpace());
    volumeCard_->setBusy(store_.isBusy());
    for (qsizetype i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(allTabs[i] == tab);
    // The store's message is its own text, shown as it is.
    banner_->setVisible(store_.statusMessage().has_value());
    bannerText_->setText(store_.statusMessage().value_or(QString()));
    cleanupTab_->setVisible(tab == Tab::cleanup);
    explorerTab_->setVisible(tab == Tab::explorer);
    runningAppsTab_->setVisible(running);
    cleanupTab_->refresh();
    reactToStoreChanges();
    explorerTab_->refresh();
    refreshDialogTexts();
}

void DiskToolView::setHoveredNode(const std::optional<DiskNode>& node)
{
    hoveredNode_ = node;
    explorerTab_->refreshHover();
}

void DiskToolView::reactToStoreChanges()
{
    // A change seen while the page is off screen is not a change for it: the
    // values are taken as they are when it comes back.
    const bool onScreen = isVisible();
    if (store_.tab() != lastTab_) {
        lastTab_ = store_.tab();
        if (onScreen) {
            if (lastTab_ == Tab::runningApps) {
                setOptionMonitor(true);
                refreshRunningApps();
            } else {
                setOptionMonitor(false);
                pendingForceQuitMode_.reset();
                resetRunningApps();
            }
        }
    }
    if (const QStringList path = pathMarks(store_.pathStack()); path != lastPathStack_) {
        lastPathStack_ = path;
        hoveredNode_.reset();
    }
    if (const QStringList scan = scanMarks(store_.diskScan()); scan != lastScan_) {
        lastScan_ = scan;
        hoveredNode_.reset();
        if (!store_.diskScan() && pendingTrashNode_) {
            pendingTrashNode_.reset();
            if (trashNodeDialog_)
                trashNodeDialog_->reject();
        }
    }
}

void DiskToolView::selectTab(Tab tab)
{
    store_.setTab(tab);
    if (tab == Tab::runningApps)
        refreshRunningApps();
    else
        store_.refreshVolumeSpace();
}

void DiskToolView::refreshRunningApps()
{
    if (services_.refreshRunningApps)
        services_.refreshRunningApps();
    else
        RunningAppsManager::shared().refresh(false);
}

void DiskToolView::resetRunningApps()
{
    if (services_.resetRunningApps)
        services_.resetRunningApps();
    else
        RunningAppsManager::shared().resetState();
}

std::optional<QUuid> DiskToolView::navigationRevision() const
{
    const auto& revisions = services_.navigation.initialFilesRevisionByTool();
    const auto found = revisions.constFind(FreeUpSpaceStore::toolID);
    return found == revisions.cend() ? std::nullopt : std::optional<QUuid>(*found);
}

std::optional<QString> DiskToolView::navigationSubtab() const
{
    const auto& subtabs = services_.navigation.preferredSubtabByTool();
    const auto found = subtabs.constFind(FreeUpSpaceStore::toolID);
    return found == subtabs.cend() ? std::nullopt : std::optional<QString>(*found);
}

void DiskToolView::handleInitialFiles(const std::optional<QUuid>& revision, const std::optional<QString>& subtab)
{
    store_.handleInitialFiles(services_.navigation.initialFilesByTool().value(FreeUpSpaceStore::toolID), revision,
                              subtab);
}

void DiskToolView::reactToNavigation()
{
    if (!isVisible())
        return;
    const std::optional<QString> subtab = navigationSubtab();
    const std::optional<QUuid> revision = navigationRevision();
    if (subtab != lastSubtab_) {
        lastSubtab_ = subtab;
        if (subtab)
            handleInitialFiles(revision, subtab);
    }
    if (revision != lastRevision_) {
        lastRevision_ = revision;
        if (subtab)
            handleInitialFiles(revision, subtab);
        else if (!services_.navigation.initialFilesByTool().value(FreeUpSpaceStore::toolID).isEmpty())
            handleInitialFiles(revision, std::nullopt);
    }
}

void DiskToolView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    lastTab_ = store_.tab();
    lastPathStack_ = pathMarks(store_.pathStack());
    lastScan_ = scanMarks(store_.diskScan());
    lastRevision_ = navigationRevision();
    lastSubtab_ = navigationSubtab();
    store_.refreshVolumeSpace();
    handleInitialFiles(lastRevision_, lastSubtab_);
    setOptionMonitor(store_.tab() == Tab::runningApps);
    probeFullDiskAccess();
}

void DiskToolView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    setOptionMonitor(false);
    pendingForceQuitMode_.reset();
}

void DiskToolView::handleApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        // Alt may have been pressed or let go while another window had the keyboard.
        if (optionMonitorOn_)
            isOptionPressed_ = services_.liveModifiers ? bool(services_.liveModifiers() & Qt::AltModifier)
                                                       : bool(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
        if (isVisible())
            probeFullDiskAccess();
    } else {
        // Alt+Tab leaves with Alt still down, and its release goes to another window.
        isOptionPressed_ = false;
    }
}

void DiskToolView::probeFullDiskAccess()
{
    QFuture<PermissionStatuses> probe = services_.probeFullDiskAccess
        ? services_.probeFullDiskAccess()
        : PermissionRequests::probe({Permission::fullDiskAccess});
    thenWhileAlive(probe, this, [this](const PermissionStatuses& statuses) {
        fullDiskAccessStatus_ = statuses.value(Permission::fullDiskAccess, PermissionStatus::notDetermined);
        explorerTab_->refresh();
    });
}

void DiskToolView::setOptionMonitor(bool on)
{
    if (on) {
        const Qt::KeyboardModifiers now =
            services_.liveModifiers ? services_.liveModifiers() : QGuiApplication::queryKeyboardModifiers();
        isOptionPressed_ = now.testFlag(Qt::AltModifier);
        if (optionMonitorOn_)
            return;
        qApp->installEventFilter(this);
        optionMonitorOn_ = true;
        return;
    }
    if (optionMonitorOn_) {
        qApp->removeEventFilter(this);
        optionMonitorOn_ = false;
    }
    isOptionPressed_ = false;
}

bool DiskToolView::eventFilter(QObject* watched, QEvent* event)
{
    if (optionMonitorOn_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Alt key's own events carry the state from before them.
        if (key->key() == Qt::Key_Alt)
            isOptionPressed_ = event->type() == QEvent::KeyPress;
        else
            isOptionPressed_ = key->modifiers().testFlag(Qt::AltModifier);
    }
    return QWidget::eventFilter(watched, event);
}

QMessageBox* DiskToolView::makeDialog(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

QMessageBox* DiskToolView::openDialog() const
{
    for (const QPointer<QMessageBox>& box : {cleanDialog_, emptyTrashDialog_, trashNodeDialog_})
        if (box && box->isVisible())
            return box;
    return nullptr;
}

void DiskToolView::requestClean()
{
    if (showCleanConfirmation_)
        return;
    showCleanConfirmation_ = true;
    const LocalizationCenter& l10n = services_.l10n;
    QMessageBox* box = makeDialog(QString(), QString());
    QPushButton* confirm = box->addButton(l10n.localized(QStringLiteral("Clean Up")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(l10n.localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        showCleanConfirmation_ = false;
        if (box->clickedButton() == confirm)
            store_.cleanSelected();
    });
    cleanDialog_ = box;
    refreshDialogTexts();
    box->open();
}

void DiskToolView::requestEmptyTrash()
{
    if (showEmptyTrashConfirmation_)
        return;
    showEmptyTrashConfirmation_ = true;
    const LocalizationCenter& l10n = services_.l10n;
    QMessageBox* box = makeDialog(
        l10n.localized(QStringLiteral("Empty the Trash?")),
        l10n.localized(QStringLiteral("Permanently erases items currently inside the Trash. This cannot be undone.")));
    QPushButton* confirm = box->addButton(l10n.localized(QStringLiteral("Empty Trash")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(l10n.localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        showEmptyTrashConfirmation_ = false;
        if (box->clickedButton() == confirm)
            store_.emptyTrash();
    });
    emptyTrashDialog_ = box;
    box->open();
}

void DiskToolView::requestTrash(const DiskNode& node)
{
    pendingTrashNode_ = node;
    if (trashNodeDialog_) {
        refreshDialogTexts();
        return;
    }
    const LocalizationCenter& l10n = services_.l10n;
    QMessageBox* box = makeDialog(QString(), QString());
    QPushButton* confirm = box->addButton(l10n.localized(QStringLiteral("Move to Trash")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(l10n.localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        // Any way out but the button forgets the node, so it needs a new request.
        std::optional<DiskNode> node = std::exchange(pendingTrashNode_, std::nullopt);
        if (box->clickedButton() == confirm && node)
            store_.trashNode(*node);
    });
    trashNodeDialog_ = box;
    refreshDialogTexts();
    box->open();
}

void DiskToolView::refreshDialogTexts()
{
    const LocalizationCenter& l10n = services_.l10n;
    if (cleanDialog_) {
        const auto [trash, permanent, total] = store_.selectedTotals();
        const ByteCountFormatter& bytes = sharedByteCountFormatter();
        const QString title = formatText(l10n.localized(QStringLiteral("Clean up %@?")), {bytes.string(total)});
        cleanDialog_->setWindowTitle(title);
        cleanDialog_->setText(title);
        cleanDialog_->setInformativeText(formatText(l10n.localized(QStringLiteral("Trash: %@ · Permanent delete: %@.")),
                                                    {bytes.string(trash), bytes.string(permanent)}));
    }
    if (trashNodeDialog_) {
        const QString title = formatText(l10n.localized(QStringLiteral("Move \"%@\" to Trash?")),
                                         {pendingTrashNode_ ? pendingTrashNode_->name : QString()});
        trashNodeDialog_->setWindowTitle(title);
        trashNodeDialog_->setText(title);
    }
}
