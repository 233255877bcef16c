/*
 * Drives a running shelf through an X11 drag, so a suite can drop files on a tile, click an option
 * card and read what the job engine recorded. SetUp joins the engine, the controller and a second
 * client's window; dropOn performs the drag; the view lookups then report what the shelf shows at
 * that moment. They return null while the wanted stage is absent, so tests poll them before using
 * the result. The controller holds the engine by bare pointer and has to go first.
 */
#pragma once

// The shelf of the quick-job desktop suites: a started controller over a job
// engine of the test's own, files dragged from another X client onto its tiles.
#include "framework/jobs/JobEngineFixture.h"
#include "tools/dropshelf/DropShelfDesktop.h"
#include "support/ClipboardText.h"

#include "tools/dropshelf/views/DropShelfCompletedView.h"
#include "tools/dropshelf/views/DropShelfFailedView.h"
#include "tools/dropshelf/views/DropShelfQuickOptionsView.h"
#include "tools/dropshelf/views/DropShelfRunningView.h"
#include "tools/dropshelf/views/QuickDropOptionCard.h"
#include "ui/controls/StudioButton.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace quickdropdesktop {

using namespace desktop;

// Gives back standard output alone. A program that does not start, or that only writes to its
// error stream, yields an empty string, so a caller that expects emptiness needs other proof that
// the tool ran.
inline QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class DropShelfQuickJobsOnDesktop : public JobEngineFixture, protected DesktopShelf {
protected:
    // Asks for 500 by 300 at (700, 600), which puts its centre near (950, 750), well below the top
    // edge where the shelf settles.
    desktop::XevWitness other{QStringLiteral("brimora-shelf-jobs-other"), QStringLiteral("500x300+700+600")};

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        startEngine();
        engine->setAutoRevealInFileManager(false);
        // The services are filled in before the controller is built, since its constructor takes
        // them.
        ScreenDropShelfController::Services services = fixture.services();
        services.jobEngine = engine.get();
        // Asks the engine at each call, so a later change of the setting is followed.
        services.autoRevealInFileManager = [this] { return engine->autoRevealInFileManager(); };
        services.showToast = [](const QString&, const QString&, const QString&, const ToolTheme&,
                                const StudioToastOptions&) {};
        shelf = std::make_unique<ScreenDropShelfController>(services);
        shelf->start();
        ASSERT_TRUE(other.bringToFront());
        movePointer(geometryOnRoot(other.window()).center());
    }
    // Ends the controller while the engine it points to and the fixture its callback captured
    // still exist.
    void TearDown() override { shelf.reset(); }

    // Drags the files onto the tile and lets go; false when the tile never showed.
    bool dropOn(const QList<QUrl>& files, const QString& tileID, QStringList* firstTileIDs = nullptr)
    {
        // False also comes back when the panel does not settle or the tile is never targeted; the
        // files are then not released onto it.
        OtherClientDrag drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), uriList(files)});
        drag.moveTo(QPoint(900, 500));
        // The source owns the drag selection only once its drag loop runs, which may
        // come after those steps; the shelf looks again at the next motion, as a hand gives.
        if (!drag.hoverUntil(QPoint(900, 500), [&] { return onScreen() && tile(tileID); }))
            return false;
        // Read during the drag, in the order offered, before the drop changes the stage.
        if (firstTileIDs)
            for (const DropShelfAction& action : shelf->routing().actions())
                *firstTileIDs << action.id();
        DropShelfTileView* target = tile(tileID);
        // The tile's centre is worth aiming at only once the panel has stopped moving.
        if (!waitUntil([&] { return settledAtTop(shelf->placement().panel()->size()); }))
            return false;
        drag.moveTo(centreOf(*target));
        if (!drag.hoverUntil(centreOf(*target), [&] { return target->isTargeted(); }))
            return false;
        drag.release();
        return true;
    }
    template <typename View>
    View* stageView() const
    {
        // The cast gives null for a stage of another type, which is what makes this usable as a
        // wait condition.
        return view() ? qobject_cast<View*>(view()->stageView()) : nullptr;
    }
    QuickDropOptionCard* card(const QString& id) const
    {
        auto* options = stageView<DropShelfQuickOptionsView>();
        if (!options)
            return nullptr;
        for (QuickDropOptionCard* c : options->cards())
            if (c->option().id == id)
                return c;
        return nullptr;
    }
    void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center()); }
    QJsonArray history()
    {
        // Parsed anew at each call; content that is not an array gives an empty one.
        return QJsonDocument::fromJson(historyFile()).array();
    }
    QUrl jpeg(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, QColor(90, 150, 220));
        sky.setColorAt(1, QColor(70, 90, 50));
        painter.fillRect(image.rect(), sky);
        // A fixed seed makes the picture the same on each run, and the same for two files of one
        // size.
        QRandomGenerator random(11);
        for (int i = 0; i < 40; ++i) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 200));
            painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), 300, 200);
        }
        // The painter has to let go of the image before it is saved.
        painter.end();
        const QString path = fixture.dir.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG", 90));
        return QUrl::fromLocalFile(path);
    }
};

} // namespace quickdropdesktop
