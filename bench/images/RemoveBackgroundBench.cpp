// removeBackground: the Remove Background page's 1200-pixel preview of a
// 4000 × 3000 JPEG and its full-size Save, each through the real store, beside
// Debian's python3-opencv running the same ISNet model on the same image with
// the same pre-processing. Each side runs as a process of its own, the model
// loaded and run once before the clock starts, so the times compare the work
// and the peak resident sizes compare the whole process.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/images/engine/ISNetSegmenter.h"
#include "tools/images/pages/RemoveBackgroundStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

constexpr int sourceWidth = 4000;
constexpr int sourceHeight = 3000;

// The same steps as ISNetSegmenter and the store: mean 128, scale 1/256, RGB,
// 1024 × 1024; the mask upsampled bilinearly into the alpha channel.
constexpr char peerScript[] = R"PY(
import sys, time
import cv2
import numpy as np

mode, model, source, output = sys.argv[1:5]
net = cv2.dnn.readNetFromONNX(model)

def mask_of(image):
    rgb = cv2.cvtColor(image, cv2.COLOR_BGR2RGB)
    net.setInput(cv2.dnn.blobFromImage(rgb, 1.0 / 256, (1024, 1024), (128, 128, 128), False, False))
    mask = np.nan_to_num(net.forward("output").reshape(1024, 1024))
    return np.clip(mask, 0, 1)

mask_of(np.zeros((8, 8, 3), np.uint8))
start = time.perf_counter()
cpu = time.process_time()
if mode == "preview":
    image = cv2.imread(source, cv2.IMREAD_REDUCED_COLOR_2)
    h, w = image.shape[:2]
    scale = 1200.0 / max(w, h)
    if scale < 1:
        image = cv2.resize(image, (round(w * scale), round(h * scale)), interpolation=cv2.INTER_AREA)
else:
    image = cv2.imread(source, cv2.IMREAD_COLOR)
h, w = image.shape[:2]
alpha = cv2.resize(mask_of(image), (w, h), interpolation=cv2.INTER_LINEAR)
cutout = cv2.cvtColor(image, cv2.COLOR_BGR2BGRA)
cutout[:, :, 3] = (alpha * 255 + 0.5).astype(np.uint8)
if mode == "save":
    cv2.imwrite(output, cutout)
elapsed = (time.perf_counter() - start) * 1000
cpu = (time.process_time() - cpu) * 1000
if mode == "preview":
    cv2.imwrite(output, cutout)
print("cpu %.3f" % cpu)
print("op %.3f" % elapsed)
)PY";

// Waits, serving events, until done() holds. The thread sleeps between events,
// as the GUI thread does: processEvents with a time limit ignores
// WaitForMoreEvents and would spin on a core the work needs.
template <typename Condition>
void serveUntil(Condition done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// CPU milliseconds of this process so far, every thread included.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Our side, in a process of its own: the store's preview, or (after it) its Save.
int runOurs(const QString& mode, const QString& input, const QString& output)
{
    // Load and run the model once, as the peer does, before the clock starts.
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    if (!BackgroundRemoval::sharedSegmenter()->segment(tiny))
        return 1;
    RemoveBackgroundStore store({});
    const auto source = RemoveBackgroundStore::PreviewSource::file(QUrl::fromLocalFile(input));
    QElapsedTimer clock;
    clock.start();
    double cpu = processCpuMs();
    store.select(source);
    serveUntil([&] { return !store.isProcessingPreview(); });
    double ms = clock.nsecsElapsed() / 1e6;
    if (store.cutoutImage().isNull())
        return 1;
    if (mode == QLatin1String("preview")) {
        QTextStream(stdout) << "cpu " << processCpuMs() - cpu << "\nop " << ms << "\n";
        return BackgroundRemoval::writePNG(store.cutoutImage(), output) ? 0 : 1;
    }
    clock.restart();
    cpu = processCpuMs();
    QFuture<RemoveBackgroundStore::CutoutResult> cutout = store.fullResolutionCutout(source, store.removal());
    // The watcher's signal wakes the waiting thread when the cut-out is done.
    QFutureWatcher<RemoveBackgroundStore::CutoutResult> finished;
    finished.setFuture(cutout);
    serveUntil([&] { return cutout.isFinished(); });
    const RemoveBackgroundStore::CutoutResult result = cutout.result();
    if (!result || !BackgroundRemoval::writePNG(*result, output))
        return 1;
    ms = clock.nsecsElapsed() / 1e6;
    QTextStream(stdout) << "cpu " << processCpuMs() - cpu << "\nop " << ms << "\n";
    return 0;
}

// A picture with a subject: the test portrait when fetched, else a figure
// painted on a plain backdrop; either way 4000 × 3000 with a backdrop around it.
QImage benchPicture()
{
    QImage canvas(sourceWidth, sourceHeight, QImage::Format_RGB32);
    QPainter painter(&canvas);
    QLinearGradient backdrop(0, 0, 0, sourceHeight);
    backdrop.setColorAt(0, QColor(200, 210, 220));
    backdrop.setColorAt(1, QColor(150, 160, 175));
    painter.fillRect(canvas.rect(), backdrop);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage portrait(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-data/astronaut.png"));
    if (!portrait.isNull()) {
        painter.drawImage(QRect((sourceWidth - sourceHeight) / 2, 0, sourceHeight, sourceHeight), portrait);
        return canvas;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(180, 60, 40));
    painter.drawEllipse(QPointF(2000, 900), 420, 520);
    painter.setBrush(QColor(40, 70, 140));
    painter.drawRoundedRect(QRectF(1350, 1400, 1300, 1600), 300, 300);
    return canvas;
}

// Intersection over union of the two cut-outs' subjects (alpha at least 128).
double maskIoU(const QString& ours, const QString& peer)
{
    const QImage a = QImage(ours).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(peer).convertToFormat(QImage::Format_ARGB32);
    if (a.isNull() || a.size() != b.size())
        return -1;
    qint64 both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = qAlpha(pa[x]) >= 128;
            const bool inB = qAlpha(pb[x]) >= 128;
            both += inA && inB;
            either += inA || inB;
        }
    }
    return either ? double(both) / double(either) : 1.0;
}

// One side's figures of one run, read from what the process printed and from /usr/bin/time.
struct Run {
    double opMs = 0;
    double cpuMs = 0;
    double wallMs = 0;
    double peakMiB = 0;
};

std::optional<Run> measuredRun(const QString& program, const QStringList& arguments)
{
    const auto run = peertiming::measuredProcess(program, arguments);
    if (!run)
        return std::nullopt;
    const QString printed = QString::fromUtf8(run->output);
    const auto value = [&](QLatin1String name) -> std::optional<double> {
        const qsizetype at = printed.lastIndexOf(name);
        if (at < 0)
            return std::nullopt;
        return printed.mid(at + name.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toDouble();
    };
    const auto op = value(QLatin1String("op "));
    const auto cpu = value(QLatin1String("cpu "));
    if (!op || !cpu)
        return std::nullopt;
    return Run{*op, *cpu, run->ms, run->peakMiB};
}

// Both sides of a run, per round.
struct Sides {
    std::vector<Run> ours;
    std::vector<Run> peer;
};

// A warm-up of each (none in a smoke run), then `rounds` rounds with ours and the peer in turns.
std::optional<Sides> measureInTurns(int rounds, const QString& oursProgram, const QStringList& oursArguments,
                                    const QString& peerProgram, const QStringList& peerArguments, bool& oursFailed)
{
    Sides sides;
    for (int i = benchSmoke() ? 1 : 0; i <= rounds; ++i) {
        const auto ours = measuredRun(oursProgram, oursArguments);
        oursFailed = !ours;
        const auto peer = ours ? measuredRun(peerProgram, peerArguments) : std::nullopt;
        if (!ours || !peer)
            return std::nullopt;
        if (i == 0)
            continue;
        sides.ours.push_back(*ours);
        sides.peer.push_back(*peer);
    }
    return sides;
}

std::vector<double> field(const std::vector<Run>& runs, double Run::*member)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*member);
    return values;
}

QString fixed(double value, int decimals = 1) { return QString::number(value, 'f', decimals); }

int removeBackground(const QStringList& arguments)
{
    if (const qsizetype child = arguments.indexOf(QStringLiteral("--child")); child >= 0 && child + 3 < arguments.size())
        return runOurs(arguments[child + 1], arguments[child + 2], arguments[child + 3]);

    QTextStream out(stdout);
    const QString model = ISNetSegmenter::installedModelsFolder() + QStringLiteral("/isnet.onnx");
    if (!QFileInfo(model).isFile()) {
        out << "removeBackground: no model at " << model << " (scripts/install-models)\n";
        return 1;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo.jpg"));
    const QString script = dir.filePath(QStringLiteral("peer.py"));
    QFile scriptFile(script);
    if (!benchPicture().save(input, "JPEG", 92) || !scriptFile.open(QIODevice::WriteOnly)
        || scriptFile.write(peerScript) < 0) {
        out << "removeBackground: could not write the input\n";
        return 1;
    }
    scriptFile.close();

    const int runs = peertiming::runsFrom(arguments, 3);
    const QString python = QStringLiteral("/usr/bin/python3");
    out << "input: " << sourceWidth << " x " << sourceHeight << " JPEG; " << runs
        << " rounds after a warm-up, ours and the peer in turns, each a whole process with the model loaded before the clock; peer: Debian "
           "python3-opencv, same model and pre-processing\n";
    for (const QString& mode : {QStringLiteral("preview"), QStringLiteral("save")}) {
        const QString oursOut = dir.filePath(QStringLiteral("ours-%1.png").arg(mode));
        const QString peerOut = dir.filePath(QStringLiteral("peer-%1.png").arg(mode));
        bool oursFailed = false;
        const auto sides =
            measureInTurns(runs, QCoreApplication::applicationFilePath(),
                           {QStringLiteral("removeBackground"), QStringLiteral("--child"), mode, input, oursOut}, python,
                           {script, mode, model, input, peerOut}, oursFailed);
        if (!sides) {
            out << "removeBackground " << mode << ": "
                << (oursFailed ? "our side failed" : "the peer failed (python3-opencv: bench/install-peers)") << "\n";
            return 1;
        }
        using peertiming::median;
        const auto ours = [&](double Run::*member) { return field(sides->ours, member); };
        const auto peer = [&](double Run::*member) { return field(sides->peer, member); };
        const char* what = mode == QLatin1String("preview") ? "1200-pixel preview" : "4000x3000 save (PNG written)";
        out << what << ": ours " << fixed(median(ours(&Run::opMs))) << " ms, CPU " << fixed(median(ours(&Run::cpuMs)))
            << " ms (process " << fixed(median(ours(&Run::wallMs))) << " ms), peak "
            << fixed(median(ours(&Run::peakMiB))) << " MiB; peer " << fixed(median(peer(&Run::opMs))) << " ms, CPU "
            << fixed(median(peer(&Run::cpuMs))) << " ms (process " << fixed(median(peer(&Run::wallMs)))
            << " ms), peak " << fixed(median(peer(&Run::peakMiB))) << " MiB\n";
        out << what << " ratio ours/peer: time " << peertiming::ratioText(ours(&Run::opMs), peer(&Run::opMs))
            << "; CPU time " << peertiming::ratioText(ours(&Run::cpuMs), peer(&Run::cpuMs)) << "; peak memory "
            << fixed(median(ours(&Run::peakMiB)) / median(peer(&Run::peakMiB)), 3) << "; mask IoU "
            << fixed(maskIoU(oursOut, peerOut), 4) << "\n";
    }
    return 0;
}

} // namespace

BRIMORA_BENCH(removeBackground,
              "Remove Background preview (1200 px) and 4000x3000 save against python3-opencv on the same ISNet model",
              removeBackground);
