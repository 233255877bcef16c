/*
 * Checks how finished jobs are stored as JSON and brought back, from single records up to the
 * engine's start and the thread that writes the file. A job becomes a PersistedJobRecord and then
 * JSON; at start the file is decoded into records, which the engine turns into jobs and merges
 * behind those already listed. Content that cannot be read, or that exceeds a limit, makes the
 * engine keep the original file beside the rewritten one. A test that plants a history must do so
 * before the engine reading it is made, and must wait for pending writes before it looks at the
 * folder.
 */
#include "JobEngineFixture.h"

#include "framework/jobs/JobHistoryFile.h"
#include "framework/jobs/JobHistoryRecord.h"
#include "services/futures/WaitingWork.h"
#include "support/Fixtures.h"
#include "support/ThreadsNamed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace JobHistoryTestFile {

namespace {

using History = JobEngineFixture;

// Ids in the stored form, upper case without braces. They are fixed so that the expected JSON can
// be spelled out.
const QString kID1 = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString kID2 = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
const QString kID3 = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

// Builds one stored record as text, so the decoder is tested on input that the writing code did
// not make. state is raw JSON and extra goes in before the closing brace. The title is not
// escaped, so it must hold no quote or backslash. Tests make variants by replacing pieces of this
// text, so a change to its wording or spacing has to be made there too.
QByteArray record(const QString& id, const QString& title, const QByteArray& state, const QByteArray& extra = {})
{
    return "{\"id\":\"" + id.toUtf8() + "\",\"title\":\"" + title.toUtf8()
        + "\",\"toolID\":\"images.convert\",\"createdAt\":\"2024-05-06T07:08:09Z\",\"state\":" + state
        + ",\"outputs\":[],\"failures\":[]" + extra + "}";
}

// Keeps the list's order, so one comparison checks order, count and identity together.
QStringList titles(const QList<Job*>& jobs)
{
    QStringList list;
    for (const Job* job : jobs)
        list.append(job->title());
    return list;
}

// The lambda holds its own copy of the outputs, since the work may run after the caller's list is
// gone.
JobEngine::Work returning(QList<Artifact> outputs)
{
    return [outputs](const JobContext&) { return JobEngine::WorkResult(outputs); };
}

} // namespace

TEST(HistoryRecords, WriteTheStoredFormsAndReadThemBack)
{
    // The 450 milliseconds are there to be lost: stored dates have whole seconds.
    Job job(QUuid::fromString(kID1.toLower()), QStringLiteral("Convert"), QStringLiteral("images.convert"),
            QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 450), Qt::UTC));
    Artifact image;
    image.kind = ArtifactKind::image;
    // The space shows whether a plain path is stored or a percent-encoded URL.
    image.url = QUrl::fromLocalFile(QStringLiteral("/home/u/a b/x.webp"));
    image.contentType = ContentType(QStringLiteral("image/webp"));
    image.note = QStringLiteral("Saved 2 KB");
    Artifact text;
    text.kind = ArtifactKind::text;
    text.text = QString(9000, QLatin1Char('t'));
    // Cuts the 9000 characters to 8000 before the record is made, so the file gets the short text.
    job.setOutputs(truncateArtifactTexts({image, text}));
    job.setFailures({{QUuid::createUuid(), QStringLiteral("b.png"), QStringLiteral("Not an image")}});
    job.setState(Job::State::failed(QStringLiteral("Half of it")));

    const QJsonObject json = PersistedJobRecord::from(job).toJson();
    // The id was parsed from lower case, the form QUuid also prints, so upper case here is the
    // record's doing.
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), kID1);
    EXPECT_EQ(json.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2024-05-06T07:08:09Z"));
    // A state is an object whose single key names it; the failure message sits inside under _0.
    EXPECT_EQ(json.value(QStringLiteral("state")).toObject(),
              (QJsonObject{{QStringLiteral("failed"), QJsonObject{{QStringLiteral("_0"), QStringLiteral("Half of it")}}}}));
    const QJsonArray outputs = json.value(QStringLiteral("outputs")).toArray();
    // The whole object is compared, so an additional key would fail the test. The artifact's id is
    // not stored, and a value it lacks, here the text, leaves no key behind.
    EXPECT_EQ(outputs[0].toObject(),
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("image")},
                           {QStringLiteral("path"), QStringLiteral("/home/u/a b/x.webp")},
                           {QStringLiteral("contentTypeIdentifier"), QStringLiteral("image/webp")},
                           {QStringLiteral("note"), QStringLiteral("Saved 2 KB")}}));
    EXPECT_EQ(outputs[1].toObject().value(QStringLiteral("text")).toString().size(), 8000);
    // Like an artifact, a failure is stored without its id.
    EXPECT_EQ(json.value(QStringLiteral("failures")).toArray()[0].toObject(),
              (QJsonObject{{QStringLiteral("item"), QStringLiteral("b.png")}, {QStringLiteral("message"), QStringLiteral("Not an image")}}));

    const auto back = PersistedJobRecord::fromJson(json);
    ASSERT_TRUE(back.has_value());
    // Made without a parent, so the unique_ptr is the sole owner and deletes it.
    std::unique_ptr<Job> restored(back->makeJob(nullptr));
    EXPECT_EQ(restored->id(), job.id());
    // Equal to the original date less its milliseconds, which do not come back.
    EXPECT_EQ(restored->createdAt(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_EQ(restored->state(), job.state());
    // Progress is not kept for a failed job: it returns at 0, whereas a completed one returns at
    // 1.0.
    EXPECT_EQ(restored->progress(), 0);
    EXPECT_EQ(restored->outputs()[0].url, image.url);
    // The file holds no artifact ids, so reading it makes new ones; code must not expect them to
    // last over a restart.
    EXPECT_NE(restored->outputs()[0].id, job.outputs()[0].id);
    EXPECT_EQ(restored->outputs()[0].contentType, image.contentType);
    // The 8000 characters come back still marked as cut.
    EXPECT_TRUE(restored->outputs()[1].textTruncated);
    EXPECT_EQ(restored->failures()[0].item, QStringLiteral("b.png"));

    // States without a message have an empty object as their value. They are compared as compact
    // text, so the exact bytes are fixed.
    for (const auto& [state, expected] : {std::pair{Job::State::completed(), QByteArray("{\"completed\":{}}")},
                                          std::pair{Job::State::cancelled(), QByteArray("{\"cancelled\":{}}")}}) {
        job.setState(state);
        EXPECT_EQ(QJsonDocument(PersistedJobRecord::from(job).toJson().value(QStringLiteral("state")).toObject()).toJson(QJsonDocument::Compact),
                  expected);
    }
}

TEST(HistoryRecords, RecordsThatCannotBeReadAndTheOnesThatCan)
{
    // Each case changes one thing in a good record. The readable ones vary the id's case or give
    // the date an offset; in the others, one missing, doubled or wrongly typed field is enough to
    // lose the whole record. QByteArray::replace() does nothing if its pattern is absent, so the
    // patterns must match the text from record() exactly.
    const struct {
        const char* name;
        QByteArray json;
        bool readable;
    } cases[] = {
        {"plain", record(kID1, QStringLiteral("a"), "{\"completed\":{}}"), true},
        {"lower-case id", record(kID1.toLower(), QStringLiteral("a"), "{\"completed\":{}}"), true},
        {"offset date", QByteArray(record(kID1, QStringLiteral("a"), "{\"cancelled\":{}}")).replace("09Z", "09+07:00"), true},
        {"no failures", QByteArray(record(kID1, QStringLiteral("a"), "{\"completed\":{}}")).replace(",\"failures\":[]", ""), false},
        {"two states", record(kID1, QStringLiteral("a"), "{\"completed\":{},\"cancelled\":{}}"), false},
        {"fractional date", QByteArray(record(kID1, QStringLiteral("a"), "{\"completed\":{}}")).replace("09Z", "09.5Z"), false},
        {"running", record(kID1, QStringLiteral("a"), "{\"running\":{}}"), false},
        {"failed without message", record(kID1, QStringLiteral("a"), "{\"failed\":{}}"), false},
        {"braced id", record(QLatin1Char('{') + kID1 + QLatin1Char('}'), QStringLiteral("a"), "{\"completed\":{}}"), false},
        {"unknown kind", QByteArray(record(kID1, QStringLiteral("a"), "{\"completed\":{}}")).replace("\"outputs\":[]", "\"outputs\":[{\"kind\":\"audio\"}]"), false},
        {"path of wrong type", QByteArray(record(kID1, QStringLiteral("a"), "{\"completed\":{}}")).replace("\"outputs\":[]", "\"outputs\":[{\"kind\":\"file\",\"path\":3}]"), false},
    };
    for (const auto& c : cases) {
        // Wrapped in brackets because a history is an array. A bad record is counted by itself and
        // does not make the file unreadable.
        const DecodedJobHistory decoded = decodeJobHistory("[" + c.json + "]");
        EXPECT_EQ(decoded.records.size(), c.readable ? 1 : 0) << c.name;
        EXPECT_EQ(decoded.unreadableRecords, c.readable ? 0 : 1) << c.name;
    }
    // Three ways for the file as a whole to fail: broken JSON, an object where the array should
    // be, and text after the closing bracket.
    EXPECT_TRUE(decodeJobHistory("{not json").unreadableFile);
    EXPECT_TRUE(decodeJobHistory("{}").unreadableFile);
    EXPECT_TRUE(decodeJobHistory("[] x").unreadableFile);
    // Blanks around and inside an empty array are accepted, and an empty history is not an
    // unreadable one.
    EXPECT_FALSE(decodeJobHistory(" [ ] ").hasUnreadableContent());

    // Records before a cut, a bracket inside a text, and the record limit.
    const QByteArray two = "[" + record(kID1, QStringLiteral("a ] , {"), "{\"completed\":{}}") + ",\n "
        + record(kID2, QStringLiteral("b"), "{\"completed\":{}}") + "]";
    const DecodedJobHistory whole = decodeJobHistory(two);
    EXPECT_EQ(whole.records.size(), 2);
    EXPECT_FALSE(whole.hasUnreadableContent());
    // The title contains the characters that end an array and separate records, so this fails if
    // the decoder looks for them without regard to strings.
    EXPECT_EQ(whole.records[0].title, QStringLiteral("a ] , {"));
    // Dropping the last 20 bytes ends the text inside the second record's outputs key. The first
    // record is complete and must survive, and the loss must be reported.
    const DecodedJobHistory cut = decodeJobHistory(two.left(two.size() - 20));
    EXPECT_EQ(cut.records.size(), 1);
    EXPECT_TRUE(cut.hasUnreadableContent());
    // With a limit of one, the second record is well formed but left out. That counts as
    // unreadable content too, so that the file gets set aside instead of being cut down for good.
    const DecodedJobHistory limited = decodeJobHistory(two, 1);
    EXPECT_EQ(limited.records.size(), 1);
    EXPECT_TRUE(limited.hasUnreadableContent());
}

TEST(HistoryRecords, MissingPathAndUnknownTypesRestoreAsNothing)
{
    // Three outputs in one record: a text without a path, a file whose type identifier is unknown,
    // and an image with an identifier of the older form.
    const auto decoded = decodeJobHistory("[" + QByteArray(record(kID1, QStringLiteral("a"), "{\"completed\":{}}")).replace(
        "\"outputs\":[]",
        "\"outputs\":[{\"kind\":\"text\",\"text\":\"hi\"},{\"kind\":\"file\",\"path\":\"/x/a.bin\",\"contentTypeIdentifier\":\"com.example.nothing\"},"
        "{\"kind\":\"image\",\"path\":\"/x/b.png\",\"contentTypeIdentifier\":\"public.png\"}]") + "]");
    ASSERT_EQ(decoded.records.size(), 1);
    const QList<Artifact>& outputs = decoded.records[0].outputs;
    // A missing path gives no URL at all, not an empty one.
    EXPECT_FALSE(outputs[0].url.has_value());
    EXPECT_EQ(outputs[0].text, QStringLiteral("hi"));
    // Only the type is dropped; the unknown identifier costs neither the artifact nor its record.
    EXPECT_FALSE(outputs[1].contentType.has_value());
    EXPECT_EQ(outputs[2].contentType, ContentType(QStringLiteral("image/png"))); // an older file's identifier
}

TEST_F(History, FinishedJobsComeBackAfterARestartNewestFirst)
{
    startEngine();
    const QString png = Fixtures::png(pictures(), QStringLiteral("a.png"));
    Artifact output;
    output.kind = ArtifactKind::image;
    output.url = QUrl::fromLocalFile(png);
    // Each job is waited for before the next is submitted, so their order in the history is
    // certain.
    Job* completed = engine->submit(QStringLiteral("Convert"), QStringLiteral("images.convert"), returning({output}));
    ASSERT_TRUE(finished(completed));
    Job* failed = engine->submit(QStringLiteral("Protect"), QStringLiteral("files.pdf-studio"), [](const JobContext&) {
        return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(QStringLiteral("Locked"))));
    });
    ASSERT_TRUE(finished(failed));
    Job* batch = engine->submitBatch(QStringLiteral("Clean"), QStringLiteral("images.optimize"),
                                     {QUrl::fromLocalFile(png), QUrl::fromLocalFile(QStringLiteral("/x/b.png"))},
                                     [&](const QUrl& in, const JobContext&) {
                                         // Chosen by name alone: /x/b.png is never opened and need
                                         // not exist. The batch thus has one success and one
                                         // failure.
                                         if (in.fileName() == QStringLiteral("b.png"))
                                             return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(QStringLiteral("Bad"))));
                                         return JobEngine::WorkResult(QList<Artifact>{output});
                                     });
    ASSERT_TRUE(finished(batch));
    Gate gate;
    Job* running = engine->submit(QStringLiteral("Still going"), QStringLiteral("x"), [&](const JobContext&) {
        gate.pass();
        return JobEngine::WorkResult(QList<Artifact>{});
    });
    // Without this wait the save below might come before the job's work had started, and the test
    // would not cover work in progress.
    ASSERT_TRUE(gate.waitEntered());
    engine->saveHistory();
    // Read while the gate is still shut. Once that job ends it is stored as well, and the count
    // would be four.
    const QByteArray file = historyFile();
    gate.open();
    ASSERT_TRUE(finished(running));
    EXPECT_EQ(QJsonDocument::fromJson(file).array().size(), 3); // a running job is never written
    // The whole history is on one line.
    EXPECT_FALSE(file.contains('\n'));
    EXPECT_FALSE(file.contains("Still going"));

    // Copied out now, since batch must not be used once its engine is gone.
    const QUuid batchID = batch->id();
    engine.reset();
    startEngine();
    // The reverse of the order of submission. Still going is among them because it finished, and
    // was saved, after the file was read above.
    EXPECT_EQ(titles(engine->jobs()), (QStringList{QStringLiteral("Still going"), QStringLiteral("Clean"),
                                                   QStringLiteral("Protect"), QStringLiteral("Convert")}));
    const Job* restored = engine->jobs()[1];
    EXPECT_EQ(restored->id(), batchID);
    // One failed item does not fail a batch: it stays completed and lists the item under its
    // failures.
    EXPECT_EQ(restored->state(), Job::State::completed());
    EXPECT_EQ(restored->progress(), 1.0);
    EXPECT_EQ(restored->outputs().size(), 1);
    ASSERT_EQ(restored->failures().size(), 1);
    EXPECT_EQ(restored->failures()[0].item, QStringLiteral("b.png"));
    EXPECT_EQ(engine->jobs()[2]->state(), Job::State::failed(QStringLiteral("Locked")));
    // A restored job is only a record of the past, with no work behind it.
    EXPECT_FALSE(engine->jobs()[2]->hasTask());
}

TEST_F(History, AHandCorruptedRecordLeavesTheOthersAndIsSetAside)
{
    // The middle record is valid JSON but its title key is misspelled, so it lacks a required
    // field. That tests the loss of one record, not of the file.
    const QByteArray content = "[" + record(kID1, QStringLiteral("first"), "{\"completed\":{}}") + ","
        + QByteArray(record(kID2, QStringLiteral("broken"), "{\"completed\":{}}")).replace("\"title\"", "\"tilte\"") + ","
        + record(kID3, QStringLiteral("third"), "{\"cancelled\":{}}") + "]";
    // Planted before the engine starts, in the folder that dataFolder() names, because the history
    // is read at the start.
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"), content);
    startEngine();
    EXPECT_EQ(titles(engine->jobs()), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    // The copy is made in the background, so the folder is listed only after pending writes are
    // done.
    engine->waitForHistoryWrites();
    // The name ends in a time that the test cannot know, hence the wildcard.
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("job_history.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dataFolder() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Byte for byte the original, broken record included, so it can still be repaired by hand.
    EXPECT_EQ(kept.readAll(), content);
    // The main file now holds the readable records.
    EXPECT_EQ(QJsonDocument::fromJson(historyFile()).array().size(), 2);
}

TEST_F(History, AFileThatIsNotJsonIsSetAsideNotOverwritten)
{
    // Opens like a history but breaks off inside the first record, so there is nothing to save
    // from it.
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"), "[{\"id\": trunc");
    startEngine();
    EXPECT_TRUE(engine->jobs().isEmpty());
    Job* job = engine->submit(QStringLiteral("New"), QStringLiteral("x"), returning({}));
    // A finished job causes a save, which would wipe out the old content had it not been set
    // aside.
    ASSERT_TRUE(finished(job));
    engine->waitForHistoryWrites();
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("job_history.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dataFolder() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[{\"id\": trunc"));
    // The main file starts afresh with just the new job.
    EXPECT_EQ(QJsonDocument::fromJson(historyFile()).array().size(), 1);
}

TEST_F(History, AnOversizedHistoryLoadsOnlyTheNewestRecordsAndIsShrunk)
{
    // 200,000 records: the first hundred become jobs, the file shrinks to them and the
    // original is kept beside.
    QByteArray content = "[";
    for (int i = 0; i < 200000; ++i) {
        if (i > 0)
            content += ',';
        // Every record gets its own id, and its position as title, so the titles below tell which
        // records were kept.
        content += record(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), QString::number(i),
                          "{\"completed\":{}}");
    }
    content += ']';
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"), content);
    startEngine();
    ASSERT_EQ(engine->jobs().size(), JobHistoryFile::maxRecords);
    EXPECT_EQ(engine->jobs().first()->title(), QStringLiteral("0"));
    // The file lists the newest first, so keeping the head of it means titles 0 to 99.
    EXPECT_EQ(engine->jobs().last()->title(), QStringLiteral("99"));
    const QJsonArray saved = QJsonDocument::fromJson(historyFile()).array();
    ASSERT_EQ(saved.size(), JobHistoryFile::maxRecords);
    // The rewritten file ends at the same record as the job list, so the next start has only these
    // to read.
    EXPECT_EQ(saved.last().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("99"));
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("job_history.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    // The length shows that the copy holds all records and not just the hundred that were loaded.
    EXPECT_EQ(QFileInfo(dataFolder() + QLatin1Char('/') + aside.first()).size(), content.size());
}

TEST_F(History, OfAFileOverTheSizeLimitOnlyTheHeadIsReadAndTheFileIsSetAside)
{
    // Valid JSON, but far larger than any history Brimora writes.
    const QByteArray content = "[" + record(kID1, QStringLiteral("first"), "{\"completed\":{}}") + ","
        + QByteArray(JobHistoryFile::maxFileBytes, ' ') + record(kID2, QStringLiteral("second"), "{\"completed\":{}}")
        + "]";
    // The blanks between the records already make up maxFileBytes, so the second record starts
    // beyond the limit while the first lies well inside it.
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"), content);
    startEngine();
    // The second record is well formed but never seen, because reading stops before it.
    EXPECT_EQ(titles(engine->jobs()), QStringList{QStringLiteral("first")});
    // The rewrite waits for the copy beside, so both are done once it is.
    EXPECT_EQ(QJsonDocument::fromJson(historyFile()).array().size(), 1);
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("job_history.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    // The copy has the full length, including the part that was not read.
    EXPECT_EQ(QFileInfo(dataFolder() + QLatin1Char('/') + aside.first()).size(), content.size());
}

TEST_F(History, ASaveAskedForBeforeTheMergeWaitsForIt)
{
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"),
                   "[" + record(kID1, QStringLiteral("earlier"), "{\"completed\":{}}") + "]");
    // Built by hand because startEngine() returns only after the merge, and this test needs the
    // time before it.
    engine = std::make_unique<JobEngine>(*settings, dataFolder(), purgeCenter, reveal, &ProgressThrottle::steadySeconds, places());
    // Before the merge, a finished job asks for a save.
    engine->recordCompletedJob(QStringLiteral("now"), QStringLiteral("x"), {}, ArtifactKind::file, std::nullopt, false);
    // Nothing has waited since the engine was made, so the merge is still to come when the save is
    // asked for.
    EXPECT_FALSE(engine->isHistoryMerged());
    ASSERT_TRUE(waitUntil([&] { return engine->isHistoryMerged(); }));
    EXPECT_EQ(titles(engine->jobs()), (QStringList{QStringLiteral("now"), QStringLiteral("earlier")}));
    // Had the save gone ahead at once, it would have written only the new job and lost the earlier
    // one. Both being in the file shows that it was put off.
    const QJsonArray saved = QJsonDocument::fromJson(historyFile()).array();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("earlier"));
}

TEST_F(History, AMergeSkipsRecordsOfJobsAlreadyListed)
{
    startEngine();
    Job* job = engine->recordCompletedJob(QStringLiteral("listed"), QStringLiteral("x"), {}, ArtifactKind::file,
                                          std::nullopt, false);
    engine->waitForHistoryWrites(); // so the file below is not written over
    const QByteArray twice = "[" + record(job->id().toString(QUuid::WithoutBraces), QStringLiteral("stored copy"), "{\"completed\":{}}")
        + "," + record(kID2, QStringLiteral("other"), "{\"completed\":{}}") + "," + record(kID2, QStringLiteral("other again"), "{\"completed\":{}}") + "]";
    home.writeFile(QStringLiteral("data/Brimora/job_history.json"), twice);
    // A second engine that already lists the job when its history arrives.
    JobEngine second(*settings, dataFolder(), purgeCenter, reveal, &ProgressThrottle::steadySeconds, places());
    second.recordCompletedJob(QStringLiteral("fresh"), QStringLiteral("x"), {}, ArtifactKind::file, std::nullopt, false);
    ASSERT_TRUE(waitUntil([&] { return second.isHistoryMerged(); }));
    // The job of this run stays in front, with the file's records behind it in their own order.
    // The two that share an id are both listed.
    EXPECT_EQ(titles(second.jobs()), (QStringList{QStringLiteral("fresh"), QStringLiteral("stored copy"),
                                                  QStringLiteral("other"), QStringLiteral("other again")}));
    // This engine writes to the same data folder as the fixture's, so its writes are finished
    // before the two are taken down.
    second.waitForHistoryWrites();
}

TEST_F(History, KeepsRunningJobsAndTheNewestHundredFinished)
{
    startEngine();
    // Fifty more than are kept. The titles count upwards, so 149 is the newest.
    for (int i = 0; i < 150; ++i)
        engine->recordCompletedJob(QString::number(i), QStringLiteral("x"), {}, ArtifactKind::file, std::nullopt, false);
    // One gate serves both workers. Its semaphores count, so it is waited for twice and opened
    // twice, once per worker.
    Gate gate;
    QList<Job*> running;
    for (int i = 0; i < 2; ++i) {
        running.append(engine->submit(QStringLiteral("running"), QStringLiteral("x"), [&](const JobContext&) {
            gate.pass();
            return JobEngine::WorkResult(QList<Artifact>{});
        }));
    }
    ASSERT_TRUE(gate.waitEntered());
    ASSERT_TRUE(gate.waitEntered());
    engine->saveHistory();
    // A hundred finished jobs plus the two running ones, which do not use up places under the
    // limit.
    EXPECT_EQ(engine->jobs().size(), 102);
    EXPECT_EQ(engine->runningJobCount(), 2);
    const QJsonArray saved = QJsonDocument::fromJson(historyFile()).array();
    ASSERT_EQ(saved.size(), 100);
    EXPECT_EQ(saved.first().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("149"));
    // Titles 149 down to 50 are a hundred records; 0 to 49, the oldest, were dropped.
    EXPECT_EQ(saved.last().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("50"));
    gate.open();
    gate.open();
    for (Job* job : running)
        ASSERT_TRUE(finished(job));
}

TEST(HistoryFile, SetAsideNamesNeverTakeAnExistingFile)
{
    TempHome home;
    const QString path = home.path() + QStringLiteral("/job_history.json");
    // A fixed time in UTC makes the name predictable: 3:04:05 on 2 January 2024 becomes
    // 20240102T030405Z.
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QString first = JobHistoryFile::setAsidePath(path, when);
    EXPECT_EQ(first, path + QStringLiteral(".unreadable-20240102T030405Z"));
    // Takes the first name, as if another file had been set aside in the same second; the next
    // must then get -2 and leave this one alone.
    home.writeFile(QStringLiteral("job_history.json.unreadable-20240102T030405Z"), "x");
    EXPECT_EQ(JobHistoryFile::setAsidePath(path, when), first + QStringLiteral("-2"));
}

// The history's writer thread ends with the purge, like the pools' idle ones,
// and the next save starts another. The file, once gone, is no longer visited
// by a later purge in this process.
TEST(HistoryFile, ItsWriterThreadEndsWithThePurgeAndTheNextSaveStartsAnother)
{
    TempHome home;
    // Linux keeps at most 15 characters of a thread's name, and this one has exactly 15; a longer
    // name would be cut to that length.
    const auto writers = [] { return threadsNamed("com.brimora.job"); };
    Job job(QUuid::fromString(kID1.toLower()), QStringLiteral("Convert"), QStringLiteral("images.convert"),
            QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    job.setState(Job::State::completed());
    JobHistoryFile file(home.path());
    // waitForDone() would end the thread itself: a read delivered shows the writer ran.
    const auto read = [&] {
        // Lives in the same scope as history, which the callback fills.
        QObject context;
        std::optional<DecodedJobHistory> history;
        file.load(&context, [&](DecodedJobHistory h) { history = std::move(h); });
        EXPECT_TRUE(waitUntil([&] { return history.has_value(); }));
        // ASSERT cannot be used in a lambda that returns a value, so after a timeout the failure
        // is noted and an empty history handed back.
        return history.value_or(DecodedJobHistory{});
    };
    file.save({PersistedJobRecord::from(job)});
    // The read was asked for after the save and sees its record, so the two were carried out in
    // order.
    EXPECT_EQ(read().records.size(), 1);
    // One thread does both the saving and the reading. This has to hold before going on, or the
    // wait for zero threads would prove nothing.
    ASSERT_EQ(writers(), 1);
    // Ends it once it is idle, after the read it delivered.
    EXPECT_TRUE(waitUntil([&] {
        // Repeated on each try, because a thread that is still busy is not ended and has to be
        // asked again.
        endIdlePoolThreads();
        return writers() == 0;
    })) << "the writer's thread stayed";

    file.save({});
    const DecodedJobHistory again = read();
    EXPECT_TRUE(again.records.isEmpty());
    // Saving no records leaves a history that reads as empty, not as damaged.
    EXPECT_FALSE(again.hasUnreadableContent());
    // Back to one thread: the writer works again after its thread was ended, and does not start a
    // second beside it.
    EXPECT_EQ(writers(), 1);
}

} // namespace JobHistoryTestFile
