#include "imaging/TextRecognitionEngine.h"

#include "imaging/IdleInstances.h"
#include "imaging/OpaqueGrey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> liveEngines{0};
// Whether the library was ever used, so a purge never loads it just to clear it.
std::atomic<bool> libraryUsed{false};
// "debug_file" is one of the library's process-wide parameters: the first engine
// to load sets it for all, so no later start writes it while others read it.
std::mutex engineStart;
bool debugFileSet = false; // guarded by engineStart

// Analyses run side by side, one engine per thread; the library's own
// threads on top of that only cost time. Its regions ask for their thread
// count outright, so only inactive regions keep it to the calling thread: a
// team's workers spin between the network's many small regions, and on a busy
// machine a page then takes minutes. The settings are the thread's own, so
// every thread that loads or runs an engine makes them.
void keepLibraryToThisThread()
{
    omp_set_num_threads(1);
    omp_set_max_active_levels(0);
}

// Reading one picture's lines side by side: at most this many engines beside
// the caller's (each holds some 100 MB until a purge lets the idle ones go),
// and only for runs of at least this many lines of one block.
constexpr int maxLineReaderHelpers = 2;
constexpr size_t minimumLinesPerBand = 4;
constexpr size_t bandContextLines = 4;

// One loaded recognizer, used by one thread at a time.
class Engine {
public:
    explicit Engine(const TextEngineSettings& settings) : settings_(settings)
    {
        ++liveEngines;
        libraryUsed = true;
        const QByteArray path = QFile::encodeName(settings.dataPath);
        const QByteArray languages = settings.languages.toUtf8();
        keepLibraryToThisThread();
        const std::lock_guard lock(engineStart);
        // Its image library reports boxes it clips ("box outside rectangle")
        // on stderr; recognition goes on regardless.
        setMsgSeverity(L_SEVERITY_NONE);
        // Its notes ("Invalid resolution" and the like) would only clutter stderr.
        std::vector<std::string> names;
        std::vector<std::string> values;
        if (!debugFileSet) {
            names.emplace_back("debug_file");
            values.emplace_back("/dev/null");
        }
        loaded_ = api_.Init(path.isEmpty() ? nullptr : path.constData(), languages.constData(), tesseract::OEM_LSTM_ONLY,
                            nullptr, 0, &names, &values, false)
            == 0;
        debugFileSet = debugFileSet || loaded_;
        api_.SetPageSegMode(tesseract::PSM_AUTO);
    }
    ~Engine()
    {
        api_.End();
        --liveEngines;
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool loaded() const { return loaded_; }
    const TextEngineSettings& settings() const { return settings_; }
    tesseract::TessBaseAPI& api() { return api_; }

private:
    TextEngineSettings settings_;
    tesseract::TessBaseAPI api_;
    bool loaded_ = false;
};

IdleInstances<Engine>& idleEngines()
{
    static IdleInstances<Engine> shelf;
    return shelf;
}

// An engine loaded with these settings for this work, given back when it ends.
class EngineLease {
public:
    explicit EngineLease(const TextEngineSettings& settings)
        : engine_(idleEngines().take([&](const Engine& e) { return e.settings() == settings; }))
    {
        if (!engine_)
            engine_ = std::make_unique<Engine>(settings);
    }
    ~EngineLease()
    {
        // A failed load is tried again by the next work rather than kept.
        if (engine_->loaded())
            idleEngines().giveBack(std::move(engine_));
    }
    EngineLease(const EngineLease&) = delete;
    EngineLease& operator=(const EngineLease&) = delete;
    Engine& operator*() const { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
};

QString utf8Text(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    const std::unique_ptr<char[]> text(it.GetUTF8Text(level));
    return text ? QString::fromUtf8(text.get()) : QString();
}

// The box at level in the engine's image, moved by offset into a picture of
// size and normalised to it.
QRectF boxOf(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level, QPoint offset, QSize size)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return {};
    return QRectF(double(left + offset.x()) / size.width(), double(top + offset.y()) / size.height(),
                  double(right - left) / size.width(), double(bottom - top) / size.height());
}

void finishLine(std::vector<TextLineObservation>& lines, TextLineObservation& line)
{
    if (!line.text.trimmed().isEmpty())
        lines.push_back(std::move(line));
    line = {};
}

// The lines the engine has just recognised, appended to lines; the engine's
// image lies at offset in the picture of the given size.
void appendRecognizedLines(tesseract::TessBaseAPI& api, QPoint offset, QSize size,
                           std::vector<TextLineObservation>& lines)
{
    // Owned through its base, whose destructor is the library's own: the derived one
    // is inline and would need the library's vtable before the library is loaded.
    tesseract::ResultIterator* const it = api.GetIterator();
    const std::unique_ptr<tesseract::LTRResultIterator> owner(it);
    if (!it || it->Empty(tesseract::RIL_SYMBOL))
        return;
    TextLineObservation line;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            finishLine(lines, line);
            line.normRect = boxOf(*it, tesseract::RIL_TEXTLINE, offset, size);
        } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
            line.text += QLatin1Char(' ');
            line.characterRects.emplace_back();
        }
        const QString symbol = utf8Text(*it, tesseract::RIL_SYMBOL);
        const QRectF box = boxOf(*it, tesseract::RIL_SYMBOL, offset, size);
        line.text += symbol;
        line.characterRects.insert(line.characterRects.end(), size_t(symbol.size()), box);
    } while (it->Next(tesseract::RIL_SYMBOL));
    finishLine(lines, line);
}

// The text lines the page layout finds in the engine's image, in reading
// order, in pixels, each with the number of the block it is in.
struct LayoutLine {
    QRect box;
    int block = 0;
};

std::vector<LayoutLine> layoutLines(tesseract::TessBaseAPI& api)
{
    std::vector<LayoutLine> lines;
    const std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (!it)
        return lines;
    // The dots over and under a line belong to it.
    it->SetBoundingBoxComponents(true, true);
    int block = -1;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_BLOCK))
            ++block;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (PTIsTextType(it->BlockType()) && it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)
            && right > left && bottom > top)
            lines.push_back({QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), block});
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

// The pieces the lines are read in: runs of consecutive lines of one block,
// at most perBand lines each. Each is cut out with a few lines of the block
// above and below it, read only so that the engine's estimate of the text's
// size and lines comes out as it does for the whole block (without them a run
// of twenty lines now and then gained a full stop or a capital at a line's
// end or start); only the run's own lines are kept.
struct Band {
    QRect cut;
    int ownTop = 0;
    int ownBottom = 0;
};

// Where each of `pieces` runs of a block's `count` lines starts. A run inside
// the block reads context on both sides, one at an end on one side only, so
// the inner runs get fewer lines of their own: the longest read sets the wait.
std::vector<size_t> runStarts(size_t count, size_t pieces)
{
    const double context = double(bandContextLines);
    const double each = (double(count) + 2 * context * double(pieces - 1)) / double(pieces);
    const bool even = pieces < 3 || each - 2 * context < double(minimumLinesPerBand);
    std::vector<size_t> starts;
    double at = 0;
    for (size_t piece = 0; piece < pieces; ++piece) {
        starts.push_back(even ? count * piece / pieces : size_t(std::lround(at)));
        at += each - context * double(int(piece > 0) + int(piece + 1 < pieces));
    }
    return starts;
}

std::vector<Band> lineBands(const std::vector<LayoutLine>& lines, size_t perBand)
{
    std::vector<Band> bands;
    size_t first = 0;
    while (first < lines.size()) {
        size_t end = first;
        while (end < lines.size() && lines[end].block == lines[first].block)
            ++end;
        const size_t count = end - first;
        const size_t pieces = std::max<size_t>(1, count / std::max<size_t>(perBand, minimumLinesPerBand));
        const std::vector<size_t> starts = runStarts(count, pieces);
        for (size_t piece = 0; piece < pieces; ++piece) {
            const size_t from = first + starts[piece];
            const size_t to = piece + 1 < pieces ? first + starts[piece + 1] : end;
            QRect own;
            for (size_t i = from; i < to; ++i)
                own = own.united(lines[i].box);
            QRect cut = own;
            for (size_t i = from > first + bandContextLines ? from - bandContextLines : first;
                 i < std::min(to + bandContextLines, end); ++i)
                cut = cut.united(lines[i].box);
            bands.push_back({cut, own.top(), own.bottom()});
        }
        first = end;
    }
    return bands;
}

// White around a piece cut out for reading on its own, as the page reader pads
// the lines it cuts itself.
constexpr int bandCutMargin = 2;
constexpr int bandPadding = 10;

// A piece of the picture read on its own by this thread's engine: its own
// pixels on white, read as one block of text. Nothing when the engine fails.
std::optional<std::vector<TextLineObservation>> readBand(const QImage& grey, const Band& band,
                                                         const TextEngineSettings& settings)
{
    const QRect& box = band.cut;
    const EngineLease lease(settings);
    Engine& engine = *lease;
    if (!engine.loaded())
        return std::nullopt;
    keepLibraryToThisThread();
    const QRect cut = box.adjusted(-bandCutMargin, -bandCutMargin, bandCutMargin, bandCutMargin).intersected(grey.rect());
    QImage padded(cut.size() + QSize(2 * bandPadding, 2 * bandPadding), QImage::Format_Grayscale8);
    padded.fill(255);
    for (int y = 0; y < cut.height(); ++y)
        std::memcpy(padded.scanLine(y + bandPadding) + bandPadding, grey.constScanLine(cut.y() + y) + cut.x(),
                    size_t(cut.width()));
    tesseract::TessBaseAPI& api = engine.api();
    api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    api.SetImage(padded.constBits(), padded.width(), padded.height(), 1, int(padded.bytesPerLine()));
    api.SetSourceResolution(96);
    const bool read = api.Recognize(nullptr) == 0;
    std::vector<TextLineObservation> lines;
    if (read)
        appendRecognizedLines(api, cut.topLeft() - QPoint(bandPadding, bandPadding), grey.size(), lines);
    // Only the band's own lines: the others were read for their context.
    std::erase_if(lines, [&](const TextLineObservation& line) {
        const double middle = line.normRect.center().y() * grey.height();
        return middle < band.ownTop || middle > band.ownBottom;
    });
    api.Clear();
    api.SetPageSegMode(tesseract::PSM_AUTO);
    if (!read)
        return std::nullopt;
    return lines;
}

// Threads that read the lines of one picture beside the caller's, each with an
// engine borrowed for the piece it reads.
QThreadPool& lineReaderPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, maxLineReaderHelpers));
        return made;
    }();
    return *pool;
}

int availableLineReaderHelpers()
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, maxLineReaderHelpers);
}

// The pieces at boxes, read by the caller's engine and up to `helpers` more on
// threads of their own, taking pieces in turn; their lines in the order of
// boxes. Nothing when a piece could not be read.
std::optional<std::vector<TextLineObservation>> readBandsSideBySide(const QImage& grey, const std::vector<Band>& boxes,
                                                                    const TextEngineSettings& settings, int helpers)
{
    const size_t count = boxes.size();
    std::vector<std::optional<std::vector<TextLineObservation>>> read(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto drain = [&] {
        for (size_t i = next.fetch_add(1); i < count && !failed.load(); i = next.fetch_add(1)) {
            read[i] = readBand(grey, boxes[i], settings);
            if (!read[i])
                failed = true;
        }
    };
    QSemaphore finished;
    int started = 0;
    for (int i = 0; i < helpers; ++i) {
        // tryStart never queues: a helper that cannot start now leaves its lines to the others.
        if (!lineReaderPool().tryStart([&] {
                drain();
                finished.release();
            }))
            break;
        ++started;
    }
    drain();
    finished.acquire(started);
    if (failed)
        return std::nullopt;
    std::vector<TextLineObservation> lines;
    for (auto& line : read)
        std::move(line->begin(), line->end(), std::back_inserter(lines));
    return lines;
}

} // namespace

QString tessdataFolderIn(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    for (const char* language : {"vie", "eng"}) {
        const QFileInfo data(dir.filePath(QString::fromLatin1(language) + QStringLiteral(".traineddata")));
        if (!data.isFile() || data.size() == 0)
            return {};
    }
    return dir.absolutePath();
}

QString installedTessdataFolder()
{
    if (!QCoreApplication::instance())
        return {};
    // Looked up once: each thread's engine is made with it.
    static const QString folder =
        tessdataFolderIn(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brimora/models/tessdata"));
    return folder;
}

QString toString(TextRecognitionError error)
{
    switch (error) {
    case TextRecognitionError::engineUnavailable:
        return QStringLiteral("engineUnavailable");
    case TextRecognitionError::recognitionFailed:
        return QStringLiteral("recognitionFailed");
    }
    return {};
}

std::optional<QRectF> TextLineObservation::rectForRange(qsizetype start, qsizetype length) const
{
    std::optional<QRectF> united;
    for (qsizetype i = std::max<qsizetype>(start, 0); i < start + length && i < qsizetype(characterRects.size()); ++i) {
        const QRectF& box = characterRects[size_t(i)];
        if (box.isEmpty())
            continue;
        united = united ? united->united(box) : box;
    }
    return united;
}

std::expected<std::vector<TextLineObservation>, TextRecognitionError> recognizeTextLines(
    const QImage& image, const TextEngineSettings& settings, TextLineReading reading)
{
    const EngineLease lease(settings);
    Engine& engine = *lease;
    if (!engine.loaded())
        return std::unexpected(TextRecognitionError::engineUnavailable);
    if (image.isNull())
        return std::unexpected(TextRecognitionError::recognitionFailed);
    const QImage input = opaqueGrey(image);
    keepLibraryToThisThread();
    tesseract::TessBaseAPI& api = engine.api();
    api.SetImage(input.constBits(), input.width(), input.height(), 1, int(input.bytesPerLine()));
    api.SetSourceResolution(96);

    const int helpers = reading == TextLineReading::sideBySide ? availableLineReaderHelpers() : 0;
    if (helpers > 0) {
        // The layout once, then its lines read by several engines at a time:
        // the network's work on each line is most of the time, and it is the
        // same whichever engine does it.
        const std::vector<LayoutLine> found = layoutLines(api);
        const std::vector<Band> bands = lineBands(found, (found.size() + size_t(helpers)) / size_t(helpers + 1));
        if (bands.size() > 1) {
            api.Clear();
            const auto lines = readBandsSideBySide(input, bands, settings, helpers);
            if (!lines)
                return std::unexpected(TextRecognitionError::recognitionFailed);
            return *lines;
        }
        // Few lines: the layout found stays and the engine reads them itself.
    }
    const int status = api.Recognize(nullptr);
    if (status != 0) {
        api.Clear();
        return std::unexpected(TextRecognitionError::recognitionFailed);
    }
    std::vector<TextLineObservation> lines;
    appendRecognizedLines(api, QPoint(0, 0), input.size(), lines);
    api.Clear();
    return lines;
}

InstalledTextData installedTextData(const QString& dataPath)
{
    static std::mutex lock;
    static std::map<QString, InstalledTextData> found;
    const std::lock_guard guard(lock);
    if (const auto it = found.find(dataPath); it != found.end())
        return it->second;
    InstalledTextData data;
    {
        // The library lists the folder it was pointed at even when the language
        // asked for is missing there.
        Engine engine(TextEngineSettings{dataPath, QStringLiteral("eng")});
        if (const char* folder = engine.api().GetDatapath())
            data.folder = QFile::decodeName(folder);
        std::vector<std::string> languages;
        engine.api().GetAvailableLanguagesAsVector(&languages);
        for (const std::string& language : languages)
            data.languages.append(QString::fromStdString(language));
    }
    data.languages.sort();
    data.languages.removeDuplicates();
    found.emplace(dataPath, data);
    return data;
}

int liveTextEngineCount()
{
    return liveEngines.load();
}

void releaseIdleTextEngines()
{
    idleEngines().clear();
    // The line readers' idle threads end too, with what each kept for itself (an idle pool removes them all).
    lineReaderPool().waitForDone(0);
    // The dictionaries outlive the engines in the library's own cache; those no engine uses go too.
    if (libraryUsed)
        tesseract::TessBaseAPI::ClearPersistentCache();
}
