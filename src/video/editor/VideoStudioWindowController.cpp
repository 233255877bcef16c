#include "video/editor/VideoStudioWindowController.h"

#include "framework/movie/PreviewPlayer.h"
#include "screenshot/model/StudioEditorWindows.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "ui/player/PreviewPlayerView.h"

#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize editorSize(960, 600);

// The editor window: tells its controller when the user closes it.
class EditorWindow : public QWidget {
public:
    EditorWindow(const QUrl& url, std::function<void()> onClose) : onClose_(std::move(onClose))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* column = new QVBoxLayout(this);
        auto* player = new PreviewPlayer(this);
        auto* view = new PreviewPlayerView(this);
        view->setPlayer(player);
        column->addWidget(view);
        player->load(url);
        resize(editorSize);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose_)
            std::exchange(onClose_, nullptr)();
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> onClose_;
};

} // namespace

VideoStudioWindowController::VideoStudioWindowController(MemoryPurgeCenter& purgeCenter, QObject* parent)
    : QObject(parent), purgeCenter_(purgeCenter)
{
    StudioEditorWindows::setOpenWindowCount([self = QPointer(this)] { return self ? int(self->windows_.size()) : 0; });
}

VideoStudioWindowController::~VideoStudioWindowController()
{
    for (const QPointer<QWidget>& window : std::as_const(windows_))
        delete window.data();
}

VideoStudioWindowController& VideoStudioWindowController::shared()
{
    static auto* controller = new VideoStudioWindowController(MemoryPurgeCenter::shared());
    return *controller;
}

QString VideoStudioWindowController::windowTitle(const QUrl& url)
{
    return formatText(localized(QStringLiteral("Brimora Studio Editor — %@")), {url.fileName()});
}

void VideoStudioWindowController::setWillOpenStep(const QString& name, std::function<void()> step)
{
    willOpenSteps_.insert(name, std::move(step));
}

void VideoStudioWindowController::open(const QUrl& url)
{
    purgeCenter_.cancelPendingPurges();
    for (const auto& step : std::as_const(willOpenSteps_))
        step();
    if (QWidget* open = windows_.value(url)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new EditorWindow(url, [self = QPointer(this), url] {
        if (self)
            self->forget(url);
    });
    window->setWindowTitle(windowTitle(url));
    windows_.insert(url, window);
    window->show();
    window->raise();
    window->activateWindow();
    Q_EMIT windowsChanged();
}

void VideoStudioWindowController::close(const QUrl& url)
{
    const QPointer<QWidget> window = windows_.take(url);
    if (!window)
        return;
    // Gone from the map first, so the window's own close step finds nothing.
    window->close();
    Q_EMIT windowsChanged();
}

void VideoStudioWindowController::forget(const QUrl& url)
{
    if (windows_.remove(url) > 0)
        Q_EMIT windowsChanged();
}
