#include "imaging/TextRecognitionEngine.h"

#include "imaging/IdleInstances.h"
#include "imaging/OpaqueGrey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <atomic>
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

QRectF boxOf(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level, QSize size)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return {};
    return QRectF(double(left) / size.width(), double(top) / size.height(), double(right - left) / size.width(),
                  double(bottom - top) / size.height());
}

void finishLine(std::vector<TextLineObservation>& lines, TextLineObservation& line)
{
    if (!line.text.trimmed().isEmpty())
        lines.push_back(std::move(line));
    line = {};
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
    const QImage& image, const TextEngineSettings& settings)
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
    const int status = api.Recognize(nullptr);
    if (status != 0) {
        api.Clear();
        return std::unexpected(TextRecognitionError::recognitionFailed);
    }

    std::vector<TextLineObservation> lines;
    // Owned through its base, whose destructor is the library's own: the derived one
    // is inline and would need the library's vtable before the library is loaded.
    tesseract::ResultIterator* const it = api.GetIterator();
    const std::unique_ptr<tesseract::LTRResultIterator> owner(it);
    if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
        TextLineObservation line;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                finishLine(lines, line);
                line.normRect = boxOf(*it, tesseract::RIL_TEXTLINE, input.size());
            } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                line.text += QLatin1Char(' ');
                line.characterRects.emplace_back();
            }
            const QString symbol = utf8Text(*it, tesseract::RIL_SYMBOL);
            const QRectF box = boxOf(*it, tesseract::RIL_SYMBOL, input.size());
            line.text += symbol;
            line.characterRects.insert(line.characterRects.end(), size_t(symbol.size()), box);
        } while (it->Next(tesseract::RIL_SYMBOL));
        finishLine(lines, line);
    }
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
    // The dictionaries outlive the engines in the library's own cache; those no engine uses go too.
    if (libraryUsed)
        tesseract::TessBaseAPI::ClearPersistentCache();
}
