// menuBarCards: the running-apps card of the tray panel with eight rows, a full
// render (new model, laid out, painted into an image) and an update that
// changes nothing, beside a QListWidget painting the same eight rows and icons
// into an image of the same size. No peer tool draws in-process, so the plain
// list widget is the floor.
#include "BenchRegistry.h"
#include "PeerTiming.h"
#include "OnDisplay.h"

#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Taken when runsFrom finds no count of its own in the arguments; each of the three timed loops
// uses the resulting number.
constexpr int defaultRuns = 300;

// Process ids run from 1001 to 1008 because the icon lookup in run subtracts 1001 to get an index,
// so changing the base here means changing it there. Memory grows by 180 MiB a row, from 180 to
// 1440 MiB, and only the first app is frontmost.
QList<RunningAppInfo> eightApps()
{
    QList<RunningAppInfo> apps;
    for (int i = 1; i <= 8; ++i) {
        RunningAppInfo app;
        app.pid = 1000 + i;
        app.name = QStringLiteral("Application %1").arg(i);
        app.bundleIdentifier = QStringLiteral("org.example.app%1").arg(i);
        app.memoryBytes = quint64(i) * 180 * 1024 * 1024;
        app.isFrontmost = i == 1;
        apps.append(app);
    }
    return apps;
}

QImage rowIcon(int i)
{
    // A new QImage holds uninitialised pixels, so it is filled before painting; otherwise the
    // margin around the rounded square would show garbage.
    QImage icon(36, 36, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hue steps of 40 degrees give the eight rows distinct colours, from 0 for row 0 to 280 for
    // row 7.
    painter.setBrush(QColor::fromHsv(i * 40 % 360, 160, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 32, 32), 8, 8);
    return icon;
}

int run(const QStringList& arguments)
{
    // The card is a widget: run again with a widget application (offscreen).
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("menuBarCards"), arguments))
        return *code;
    QTextStream out(stdout);
    const int runs = peertiming::runsFrom(arguments, defaultRuns);

    // Settings live in a temporary folder, so a run neither reads nor changes the user's own.
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("Brimora.conf")));
    LocalizationCenter l10n(settings, [] { return QStringList{QStringLiteral("en-US")}; });
    QList<QImage> icons;
    for (int i = 0; i < 8; ++i)
        icons.append(rowIcon(i));
    // The lookup holds icons by reference, so the list must outlive the services. Process id 1003
    // gives index 2, the third icon.
    MenuBarRenderServices services{l10n, [&](const RunningAppInfo& app) { return icons.at((app.pid - 1001) % 8); }};
    const QList<RunningAppInfo> apps = eightApps();
    SystemMemorySnapshot memory;
    memory.totalBytes = 16ull << 30;
    memory.usedBytes = 11ull << 30;
    // Two states with the same content but different keys, so each update is a full render.
    const MenuBarRunningAppsRenderModel models[] = {
        makeRunningAppsRenderModel(apps, memory, false, true, false, true, std::nullopt, {}, std::nullopt, services),
        makeRunningAppsRenderModel(apps, memory, true, true, false, true, std::nullopt, {}, std::nullopt, services)};

    MenuBarRunningAppsCardWidget card;
    // The first update puts the rows in place before the height is asked for, and the frame is
    // then made from the resized card. It also leaves models[0] showing when timing starts.
    card.update(models[0], 1, true, 420, {});
    card.resize(420, card.heightForWidth(420));
    QImage frame(card.size(), QImage::Format_ARGB32_Premultiplied);

    int flip = 0;
    const std::vector<double> full = peertiming::timed(runs, [&] {
        // Flipping before the update makes the first timed pass show models[1], which differs from
        // the state already on the card. After the loop, flip still names the model shown last.
        flip ^= 1;
        card.update(models[flip], 1, true, 420, {});
        frame.fill(Qt::transparent);
        card.render(&frame);
        return true;
    });
    // Read after the full renders, so that the difference taken below covers the skipped updates
    // alone.
    const int rendersBefore = card.renderCount();
    const std::vector<double> skipped = peertiming::timed(runs, [&] {
        // flip stays put here, so each pass hands over the model the card already has, with the
        // other arguments unchanged too.
        card.update(models[flip], 1, true, 420, {});
        return true;
    });
    const int skippedRenders = card.renderCount() - rendersBefore;

    // The list is filled once, outside its timed loop, so the floor covers clearing and painting
    // only, while the card's figure also includes its update.
    QListWidget list;
    list.setIconSize(QSize(18, 18));
    for (int i = 0; i < 8; ++i) {
        // Needs at least eight visible rows in the model, since at() does not accept an index past
        // the end.
        const MenuBarRunningAppsRenderModel::AppRowModel& row = models[0].visibleRows.at(i);
        list.addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(icons.at(i))),
                                         row.name + QStringLiteral("    ") + row.memoryText.value_or(QString())));
    }
    list.resize(card.size());
    QImage floorFrame(list.size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<double> floor = peertiming::timed(runs, [&] {
        floorFrame.fill(Qt::transparent);
        list.render(&floorFrame);
        return true;
    });

    const double fullMs = peertiming::median(full);
    const double skippedMs = peertiming::median(skipped);
    const double floorMs = peertiming::median(floor);
    out << "card: 420 x " << card.height() << ", 8 rows, " << runs << " runs each\n";
    out << "full render (update + paint): median " << QString::number(fullMs, 'f', 4) << " ms\n";
    out << "skipped update: median " << QString::number(skippedMs, 'f', 4) << " ms, renders made: " << skippedRenders
        << "\n";
    out << "floor, QListWidget of the same rows painted: median " << QString::number(floorMs, 'f', 4) << " ms\n";
    // A median of zero would make the ratios meaningless, so they are left out. With 0.6 ms for
    // the card and 0.3 ms for the list, the first ratio prints as 2.000.
    if (floorMs > 0) {
        out << "ratio full/floor: " << QString::number(fullMs / floorMs, 'f', 3) << "\n";
        out << "ratio skipped/floor: " << QString::number(skippedMs / floorMs, 'f', 4) << "\n";
    }
    return 0;
}

} // namespace

BRIMORA_BENCH(menuBarCards, "Tray running-apps card with 8 rows: full render and skipped update against a QListWidget painting the same rows", run);
