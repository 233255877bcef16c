/*
 * Owns at most one current history window and builds it on demand. The close box merely hides that
 * window and a later show reuses it, whereas Done and Edit go through close, which lets go of it
 * so that the next show builds another. Edit travels from the sheet's callback to openInEditor,
 * which closes the window and passes the image to the capture controller.
 */
#include "screenshot/capture/CaptureHistoryWindowController.h"

#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/localization/LocalizationCenter.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

CaptureHistoryWindowController::CaptureHistoryWindowController(QObject* parent)
    : CaptureHistoryWindowController(Services{}, parent)
{
}

CaptureHistoryWindowController::CaptureHistoryWindowController(Services services, QObject* parent)
    : QObject(parent), services_(services)
{
}

CaptureHistoryWindowController::~CaptureHistoryWindowController()
{
    // Deletes the sheet too, as the window's child. With no window the pointer is null and this
    // does nothing.
    delete window_.data();
}

CaptureHistoryWindowController& CaptureHistoryWindowController::shared()
{
    static auto* controller = new CaptureHistoryWindowController;
    return *controller;
}

ScreenshotShortcutController& CaptureHistoryWindowController::capture() const
{
    return services_.capture ? *services_.capture : ScreenshotShortcutController::shared();
}

void CaptureHistoryWindowController::show()
{
    LocalizationCenter& l10n = services_.sheet.l10n ? *services_.sheet.l10n : LocalizationCenter::shared();
    if (!window_) {
        // Titled, closable and resizable; no minimise button.
        auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        window->setObjectName(QStringLiteral("CaptureHistoryWindow"));
        // The close box only hides the window: show() brings back the same one.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setMinimumSize(minimumWindowSize);
        window->resize(windowSize);
        // The sheet keeps these callbacks and can briefly outlive the controller, since close only
        // schedules the window's deletion; the guarded pointer turns a late call into nothing.
        const QPointer self(this);
        sheet_ = new CaptureHistorySheetView(
            [self](const QImage& image, const QString&) {
                if (self)
                    self->openInEditor(image);
            },
            [self] {
                if (self)
                    self->close();
            },
            services_.sheet, window);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sheet_);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centred by the intended size, as the window has not been shown yet. The available
            // geometry leaves out panels and docks.
            QRect frame(QPoint(), windowSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        window_ = window;
    }
    // Set on every show, so it follows a language change.
    window_->setWindowTitle(l10n.localized(QStringLiteral("Capture History")));
    window_->show();
    // Needed when the window is already open behind others, where show alone changes nothing.
    window_->raise();
    window_->activateWindow();
}

void CaptureHistoryWindowController::close()
{
    if (!window_)
        return;
    QWidget* window = window_.data();
    // Cleared before the deferred deletion, so a show that comes first builds a new window instead
    // of reviving this one.
    window_.clear();
    window->hide();
    // Not deleted directly: close is reached from the sheet's own callbacks, so the sheet may
    // still be on the call stack.
    window->deleteLater();
}

void CaptureHistoryWindowController::openInEditor(const QImage& image)
{
    // The sheet survives this call, so an image reference it passed in stays valid for the
    // handover below.
    close();
    // Hands the image over as the pending capture, keeps memory purges from
    // dropping it, and opens the Studio on the screenshot tool.
    capture().openCaptureInStudio(image);
}
