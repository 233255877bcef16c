// brimora-bench memoryAfterWork: what the shipped program gives back once the
// work is done. Each heavy tool runs once in a program of its own (a fresh home,
// the real window manager and tray): Remove Background on a photo, Screenshots &
// OCR on a page of text, Video Studio's subtitles of a spoken movie and its
// Convert, and the Studio Editor on a recording. Pss (smaps_rollup, the process
// and its children) is read when the work is done, then after the Studio's
// windows closed and the aggressive purge ran; beside the idle figure of the
// program started in the tray, measured as bench/idle-memory.sh does.
//
//   scripts/with-display build/bin/brimora-bench memoryAfterWork [--brimora PATH] [--only NAME] [--heaptrack DIR]
//
// Buttons are pressed through the accessibility bus, as a screen reader does.
// With --heaptrack each run goes under heaptrack and the program is killed
// after the purge, so what it still held then is what heaptrack_print lists
// as leaked (the figures of such a run include heaptrack's own).
// BRIMORA_BENCH_SMAPS=DIR keeps each program's smaps after the purge (and idle), and
// BRIMORA_BENCH_HOLD=S keeps the program running S seconds more (its pid is
// printed) for a look with gdb or pmap.
#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "ProcessMemory.h"
#include "Waiting.h"

#include "shell/home/AccessibilityProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <optional>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kWorkTimeoutMs = 300000;
// The purge runs 1.5 s after the last content window went, the allocator's relief 0.2 s later.
constexpr int kAfterCloseMs = 5000;
constexpr int kIdleMs = 10000;

QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool succeeds(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QList<qint64> treeOf(qint64 pid)
{
    QList<qint64> all{pid};
    for (const QString& child : run(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("pid="), QStringLiteral("--ppid"),
                                                           QString::number(pid)})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        all += treeOf(child.trimmed().toLongLong());
    return all;
}

// Pss of the process and its children, in KiB: the whole, and the part of it
// in anonymous memory (heap, stacks, caches), the rest being mapped files
// (program and library code, models read through a map).
struct Pss {
    qint64 total = 0;
    qint64 anonymous = 0;
};
Pss pssOf(qint64 pid)
{
    Pss pss;
    for (const qint64 p : treeOf(pid)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const qint64 kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
            if (line.startsWith("Pss:"))
                pss.total += kib;
            else if (line.startsWith("Pss_Anon:"))
                pss.anonymous += kib;
        }
    }
    return pss;
}

// BRIMORA_BENCH_SMAPS names a folder for the program's map (idle, and after each
// purge), to read what is held where.
void keepSmaps(qint64 pid, const QString& name)
{
    const QString keep = qEnvironmentVariable("BRIMORA_BENCH_SMAPS");
    if (keep.isEmpty())
        return;
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(keep + QLatin1Char('/') + name + QStringLiteral(".smaps"));
    if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(maps.readAll());
}

// User and system CPU seconds of the process and its children.
double cpuSeconds(qint64 pid)
{
    double total = 0;
    for (const qint64 p : treeOf(pid)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

struct Fixtures {
    QString photo, page, speech, movie;
};

bool makeFixtures(const QString& dir, Fixtures& f, QTextStream& err)
{
    f.photo = dir + QStringLiteral("/photo.jpg");
    QImage photo(3000, 2000, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient sky(0, 0, 0, 2000);
        sky.setColorAt(0, QColor(120, 170, 220));
        sky.setColorAt(1, QColor(230, 220, 200));
        p.fillRect(photo.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 60, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(1000, 400, 1000, 1400));
        p.setBrush(QColor(240, 200, 170));
        p.drawEllipse(QRect(1250, 150, 500, 550));
    }
    f.page = dir + QStringLiteral("/page.png");
    QImage page(1920, 1080, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(18);
        p.setFont(font);
        p.setPen(Qt::black);
        for (int line = 0; line < 30; ++line)
            p.drawText(40, 40 + line * 34,
                       QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, mail me at fox%1@example.com")
                           .arg(line + 1));
    }
    if (!photo.save(f.photo, "JPEG", 90) || !page.save(f.page)) {
        err << "memoryAfterWork: cannot write the pictures in " << dir << "\n";
        return false;
    }
    const QString words = dir + QStringLiteral("/words.txt");
    QFile text(words);
    if (!text.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < 4; ++i)
        text.write("Good morning. This is a short talk about the weather and the river. The boat leaves at nine "
                   "and comes back before dinner. Please bring a coat, because the wind is cold near the water. ");
    text.close();
    const QString wav = dir + QStringLiteral("/speech.wav");
    f.speech = dir + QStringLiteral("/speech.mp4");
    f.movie = dir + QStringLiteral("/recording.mov");
    if (!succeeds(QStringLiteral("espeak-ng"), {QStringLiteral("-f"), words, QStringLiteral("-w"), wav})
        || !succeeds(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=gray:s=640x360:r=30"),
                      QStringLiteral("-i"), wav, QStringLiteral("-shortest"), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), f.speech})
        || !succeeds(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=s=1920x1080:r=30:d=20"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=f=440:d=20"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), f.movie})) {
        err << "memoryAfterWork: espeak-ng or ffmpeg could not make the movies\n";
        return false;
    }
    return true;
}

// One run of the shipped program in a home of its own.
class Session {
public:
    Session(const QString& binary, QString heaptrackFile, QTextStream& err)
        : binary_(QFileInfo(binary).canonicalFilePath()), heaptrackFile_(std::move(heaptrackFile)), err_(err)
    {
    }
    ~Session()
    {
        if (!heaptrackFile_.isEmpty() && app_.state() != QProcess::NotRunning) {
            // Killed, so nothing is freed on the way out; heaptrack then writes its file.
            ::kill(pid_t(pid()), SIGKILL);
            app_.waitForFinished(120000);
            err_ << "memoryAfterWork: heaptrack data in " << heaptrackFile_ << ".*\n";
        }
        stop(app_);
    }

    const QTemporaryDir& home() const { return home_; }

    bool start(const QStringList& arguments, bool inTray)
    {
        if (!prepareHome(home_))
            return false;
        if (inTray) {
            QFile settings(home_.path() + QStringLiteral("/config/Brimora/Brimora.conf"));
            if (!settings.open(QIODevice::Append) || settings.write("brimora.startMinimizedToMenuBar=true\n") <= 0)
                return false;
        }
        env_ = environmentIn(home_);
        env_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        app_.setProcessEnvironment(env_);
        app_.setStandardOutputFile(home_.path() + QStringLiteral("/out.log"));
        app_.setStandardErrorFile(home_.path() + QStringLiteral("/err.log"));
        if (heaptrackFile_.isEmpty())
            app_.start(binary_, arguments);
        else
            app_.start(QStringLiteral("heaptrack"), QStringList{QStringLiteral("-o"), heaptrackFile_, binary_} + arguments);
        if (!app_.waitForStarted(5000)) {
            err_ << "memoryAfterWork: cannot start " << binary_ << "\n";
            return false;
        }
        if (inTray)
            return true;
        if (!waitFor([&] { return census(home_)[QStringLiteral("shown")].toBool(); }, kStartTimeoutMs)) {
            err_ << "memoryAfterWork: the Studio did not show\n";
            return false;
        }
        return true;
    }
    // The program itself, also when heaptrack started it.
    qint64 pid() const
    {
        for (const qint64 p : treeOf(app_.processId())) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).canonicalFilePath() == binary_)
                return p;
        }
        return app_.processId();
    }

    // Presses the first showing button whose name starts with `name`.
    bool press(const QString& name, const QString& role = QStringLiteral("push button"))
    {
        std::optional<AccessibilityProbe::Node> tree;
        const auto node = a11y_.waitForShowing(
            pid(), [&](const AccessibilityProbe::Node& n) { return n.role == role && n.name.startsWith(name); }, tree,
            kStartTimeoutMs);
        if (!node || !a11y_.press(*node)) {
            err_ << "memoryAfterWork: no " << role << " \"" << name << "\" to press; shown: " << a11y_.shownNames(pid())
                 << "\n";
            return false;
        }
        return true;
    }

    // Waits until the work has taken at least `atLeast` CPU seconds and then
    // the program has been quiet (under 3 % of a core) for two seconds.
    bool workDone(double atLeast)
    {
        const double start = cpuSeconds(pid());
        QElapsedTimer clock;
        clock.start();
        double last = start;
        qint64 quietSince = 0;
        while (clock.elapsed() < kWorkTimeoutMs) {
            QThread::msleep(250);
            const double now = cpuSeconds(pid());
            if (now - last > 0.25 * 0.03)
                quietSince = clock.elapsed();
            last = now;
            if (now - start >= atLeast && clock.elapsed() - quietSince >= 2000)
                return true;
        }
        err_ << "memoryAfterWork: the work did not end (" << (last - start) << " CPU s)\n";
        return false;
    }

    // The program's visible windows (its id and title), found by its pid
    // alone: a search by title reads every window's name, and fails as a
    // whole when any window of any program goes away meanwhile.
    QList<QPair<QString, QString>> visibleWindows()
    {
        QList<QPair<QString, QString>> windows;
        for (const QString& window : run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                     QStringLiteral("--pid"), QString::number(pid())},
                                         env_)
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            windows.append({window, run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}, env_)});
        return windows;
    }

    // Closes every window of the program as the window manager's close button does.
    bool closeWindows()
    {
        for (const auto& [window, title] : visibleWindows()) {
            if (title.startsWith(QStringLiteral("Brimora")))
                run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), window}, env_);
        }
        if (!waitFor([&] { return !census(home_)[QStringLiteral("content")].toBool(); }, 10000)) {
            QStringList titles;
            for (const auto& entry : visibleWindows())
                titles += entry.second;
            err_ << "memoryAfterWork: the Studio's content was still there 10 s after closing; windows showing: "
                 << titles.join(QStringLiteral(", ")) << "\n";
            return false;
        }
        return true;
    }

private:
    QString binary_;
    QString heaptrackFile_;
    QTextStream& err_;
    QTemporaryDir home_;
    QProcessEnvironment env_;
    QProcess app_;
    AccessibilityProbe a11y_;
};

struct Scenario {
    QString name;
    std::function<QStringList(const Fixtures&, const QTemporaryDir& home)> arguments;
    std::function<bool(Session&)> act;
    double cpuAtLeast = 0.5;
};

QList<Scenario> scenarios()
{
    return {
        {QStringLiteral("removeBackground"),
         [](const Fixtures& f, const QTemporaryDir&) {
             return QStringList{QStringLiteral("--tool"), ToolID::removeBackground, f.photo};
         },
         [](Session&) { return true; }, 2},
        {QStringLiteral("screenshotText"),
         [](const Fixtures& f, const QTemporaryDir&) {
             return QStringList{QStringLiteral("--tool"), ToolID::screenshot, f.page};
         },
         [](Session&) { return true; }, 1},
        {QStringLiteral("subtitles"),
         [](const Fixtures& f, const QTemporaryDir&) {
             return QStringList{QStringLiteral("--tool"), ToolID::convertVideo, f.speech};
         },
         [](Session& s) {
             return s.press(QStringLiteral("Subtitles"), QStringLiteral("page tab"))
                 && s.press(QStringLiteral("Generate Subtitles"));
         },
         1},
        {QStringLiteral("convert"),
         [](const Fixtures& f, const QTemporaryDir&) {
             return QStringList{QStringLiteral("--tool"), ToolID::convertVideo, f.movie};
         },
         [](Session& s) { return s.press(QStringLiteral("Convert 1 Video")); }, 5},
        {QStringLiteral("editor"),
         [](const Fixtures& f, const QTemporaryDir& home) {
             const QString library = home.path() + QStringLiteral("/Videos/Brimora Recordings");
             QDir().mkpath(library);
             QFile::copy(f.movie, library + QStringLiteral("/Recording-2026-01-01-120000.mov"));
             return QStringList{QStringLiteral("--tool"), ToolID::recordScreen};
         },
         [](Session& s) { return s.press(QStringLiteral("Edit")); }, 0.2},
    };
}

struct Figures {
    Pss done;
    Pss after;
};

std::optional<Figures> measure(const QString& binary, const QString& heaptrackDir, const Scenario& scenario,
                               const Fixtures& fixtures, QTextStream& err)
{
    Session session(binary, heaptrackDir.isEmpty() ? QString() : heaptrackDir + QLatin1Char('/') + scenario.name, err);
    const QStringList arguments = scenario.arguments(fixtures, session.home());
    if (!session.start(arguments, false) || !scenario.act(session) || !session.workDone(scenario.cpuAtLeast))
        return std::nullopt;
    Figures figures;
    figures.done = pssOf(session.pid());
    if (!session.closeWindows())
        return std::nullopt;
    waitFor([] { return false; }, kAfterCloseMs);
    figures.after = pssOf(session.pid());
    keepSmaps(session.pid(), scenario.name);
    if (const int hold = qEnvironmentVariableIntValue("BRIMORA_BENCH_HOLD"); hold > 0) {
        err << "memoryAfterWork: holding pid " << session.pid() << " for " << hold << " s\n";
        err.flush();
        waitFor([] { return false; }, hold * 1000);
    }
    return figures;
}

std::optional<qint64> idleKiB(const QString& binary, QTextStream& err)
{
    Session session(binary, QString(), err);
    if (!session.start({}, true))
        return std::nullopt;
    waitFor([] { return false; }, kIdleMs);
    keepSmaps(session.pid(), QStringLiteral("idle"));
    return pssOf(session.pid()).total;
}

int memoryAfterWork(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora");
    QString only;
    QString heaptrackDir;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--brimora"))
            binary = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--only"))
            only = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--heaptrack"))
            heaptrackDir = QDir(arguments[i + 1]).absolutePath();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        err << "memoryAfterWork: needs a display; run it under scripts/with-display\n";
        return 2;
    }
    for (const QString& tool : {QStringLiteral("xdotool"), QStringLiteral("wmctrl"), QStringLiteral("ffmpeg"),
                                QStringLiteral("espeak-ng")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            err << "memoryAfterWork: " << tool << " is missing\n";
            return 2;
        }
    }
    if (!AccessibilityProbe().connected()) {
        err << "memoryAfterWork: no accessibility bus (at-spi2-core) on the session bus\n";
        return 2;
    }
    QTemporaryDir dir;
    Fixtures fixtures;
    if (!makeFixtures(dir.path(), fixtures, err))
        return 1;
    const std::optional<qint64> idle = idleKiB(binary, err);
    if (!idle || *idle == 0)
        return 1;
    out << QStringLiteral("idle in the tray, %1 s after start: Pss %2 MiB\n").arg(kIdleMs / 1000).arg(mib(*idle), 0, 'f', 1);
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("Pss, MiB"), -18)
               .arg(QStringLiteral("work done"), 10)
               .arg(QStringLiteral("after purge"), 12)
               .arg(QStringLiteral("(anonymous)"), 12)
               .arg(QStringLiteral("after / idle"), 13);
    int failures = 0;
    for (const Scenario& scenario : scenarios()) {
        if (!only.isEmpty() && scenario.name != only)
            continue;
        const std::optional<Figures> figures = measure(binary, heaptrackDir, scenario, fixtures, err);
        if (!figures) {
            err << "memoryAfterWork: " << scenario.name << " did not run through\n";
            ++failures;
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(scenario.name, -18)
                   .arg(mib(figures->done.total), 10, 'f', 1)
                   .arg(mib(figures->after.total), 12, 'f', 1)
                   .arg(mib(figures->after.anonymous), 12, 'f', 1)
                   .arg(double(figures->after.total) / double(*idle), 13, 'f', 2);
        out.flush();
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

BRIMORA_BENCH(memoryAfterWork, "Pss once each heavy tool's work is done and after the Studio closed and the purge "
                               "ran, beside the idle figure in the tray",
              memoryAfterWork);
