// The bug reporter's submission: the ten text fields and two 2 MiB screenshots
// sent by BugReportManager::submit to a loopback HTTP server, beside
// `curl -F` posting the same parts to the same server. Medians of both and
// the ratio ours / curl; curl's time includes its start.
//   brimora-bench bugReportSubmit [--runs N]

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "services/localization/LocalizationCenter.h"
#include "support/bugreport/BugReportManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <atomic>

namespace {

// Reads each request whole and answers with a report code, on a thread of its
// own so a peer run that blocks this one is still served.
class BenchServer : public QObject {
public:
    std::atomic<int> received{0};
    // Written on the server's thread and read on the benchmark's, hence atomic. It holds the body
    // size of the latest complete request only.
    std::atomic<qint64> lastBodyBytes{0};

    // Has to run on the thread this object was moved to, because the QTcpServer and its sockets
    // belong to the thread that creates them. No port is named, so the system picks a free one,
    // and port() is meaningful only after this has returned.
    void start()
    {
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost);
        port_ = server_->serverPort();
        connect(server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time. The socket is the context of its own connection, which therefore ends with it.
            while (QTcpSocket* socket = server_->nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
        });
    }
    quint16 port() const { return port_; }

private:
    // Called for each chunk that arrives. It adds the chunk to the socket's buffer and returns
    // until the whole request is there, then answers once and closes. The path and the fields are
    // not looked at, so ours and curl get the same answer.
    void take(QTcpSocket* socket)
    {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // The header name is matched in any case and is 15 characters long with its colon;
        // trimmed() drops the space before the number and the carriage return after it. Without
        // the header the length stays 0 and the request is complete at the end of its head.
        qint64 length = 0;
        for (const QByteArray& line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // curl waits for "100 Continue" before a large body.
        if (buffer.left(headEnd).toLower().contains("expect: 100-continue") && !continued_.contains(socket)) {
            // The head stays in the buffer while the body comes in, so this test is met again on
            // later chunks; the set makes sure the interim answer is sent once.
            continued_.insert(socket);
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        // The 4 is the blank line that ends the head. With headEnd at 300 and a body of 1000 bytes
        // the answer waits for 1304 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        // Stored before the answer is written, so a client that has its answer can rely on the
        // size being that of its own request.
        lastBodyBytes = length;
        // buffer refers into this hash and must not be used after this line. Removing both entries
        // also keeps a later socket at the same address from inheriting old state.
        pending_.remove(socket);
        continued_.remove(socket);
        const QByteArray answer = R"({"ok": true, "reportCode": "BR-1234", "remainingToday": 3})";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        // Closes only after the answer has been written out, and gives each request a connection
        // of its own, as the Connection: close header announces.
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        ++received;
    }

    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
    // What each connection has sent so far. Only take() touches this and the set below, always on
    // the server's thread, so neither needs a lock.
    QHash<QTcpSocket*, QByteArray> pending_;
    QSet<QTcpSocket*> continued_;
};

// The eight signature bytes of a PNG followed by one repeated character, 2,097,152 bytes in all.
// It has the size of a screenshot but cannot be decoded as a picture.
QByteArray screenshot(char fill)
{
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    data.resize(2 * 1024 * 1024, fill);
    return data;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 9);
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        err << "bugReportSubmit: needs curl (bench/install-peers)\n";
        return 2;
    }
    QThread serverThread;
    BenchServer server;
    server.moveToThread(&serverThread);
    serverThread.start();
    // Blocks until start() has finished on the other thread, so the port is set before the address
    // is built from it on the next line.
    QMetaObject::invokeMethod(&server, [&server] { server.start(); }, Qt::BlockingQueuedConnection);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    QTemporaryDir dir;
    const QByteArray first = screenshot('a');
    const QByteArray second = screenshot('b');
    // curl reads these files from disk, while our side sends the same bytes from memory.
    for (const auto& [name, data] : {std::pair(QStringLiteral("first.png"), first), std::pair(QStringLiteral("second.png"), second)}) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            err << "bugReportSubmit: cannot write " << file.fileName() << "\n";
            return 2;
        }
    }
    BugReportDraft draft;
    draft.title = QStringLiteral("PDF Merge exits on a 0-page file");
    draft.description = QStringLiteral("The merge window closes without a message when one input has no pages.");
    draft.stepsToReproduce = QStringLiteral("1. Open PDF Merge\n2. Add an empty PDF\n3. Press Merge");
    draft.expectedActual = QStringLiteral("A message; the program quits instead.");
    draft.userSeverity = BugReportSeverity::high;
    const BugReportContext context = BugReportContext::current();
    LocalizationCenter& l10n = LocalizationCenter::shared();
    BugReportManager manager({l10n, nullptr, QUrl(base)});

    const auto ours = peertiming::timed(runs, [&] {
        // The draft is set anew for each run, with new attachment ids. Filling it is inside the
        // measured time, but QByteArray shares its data, so the 2 MiB blocks are not copied here.
        BugReportDraft fresh = draft;
        fresh.attachments = {{QUuid::createUuid(), QStringLiteral("first.png"), QStringLiteral("image/png"), first},
                             {QUuid::createUuid(), QStringLiteral("second.png"), QStringLiteral("image/png"), second}};
        manager.setDraft(fresh);
        QFuture<BugReportManager::SubmitResult> future = manager.submit(context);
        QElapsedTimer clock;
        clock.start();
        // Serves this thread's events while the submission is under way, for at most 60 seconds.
        // After that the future is still unfinished and the run counts as failed; result() is not
        // called then, as it would block.
        while (!future.isFinished() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return future.isFinished() && future.result().has_value();
    });
    // Taken before curl starts, because its requests overwrite the same field.
    const qint64 oursBytes = server.lastBodyBytes;
    // The same fields as the draft and the context, with --fail so that an HTTP error status
    // becomes a failing exit code. The @ makes curl send the contents of the file and not its
    // name.
    const QStringList curlArguments{
        QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--fail"),
        QStringLiteral("-F"), QStringLiteral("source=app"),
        QStringLiteral("-F"), QStringLiteral("title=") + draft.title,
        QStringLiteral("-F"), QStringLiteral("description=") + draft.description,
        QStringLiteral("-F"), QStringLiteral("stepsToReproduce=") + draft.stepsToReproduce,
        QStringLiteral("-F"), QStringLiteral("expectedActual=") + draft.expectedActual,
        QStringLiteral("-F"), QStringLiteral("userSeverity=high"),
        QStringLiteral("-F"), QStringLiteral("appVersion=") + context.appVersion,
        QStringLiteral("-F"), QStringLiteral("build=") + context.build,
        QStringLiteral("-F"), QStringLiteral("macosVersion=") + context.macosVersion,
        QStringLiteral("-F"), QStringLiteral("macModel=") + context.macModel,
        QStringLiteral("-F"), QStringLiteral("attachments=@%1;type=image/png").arg(dir.filePath(QStringLiteral("first.png"))),
        QStringLiteral("-F"), QStringLiteral("attachments=@%1;type=image/png").arg(dir.filePath(QStringLiteral("second.png"))),
        base + QStringLiteral("v1/beta/reports")};
    const auto theirs = peertiming::timed(runs, [&] { return peertiming::runPeer(curl, curlArguments).has_value(); });
    const qint64 peerBytes = server.lastBodyBytes;
    // Its sockets go on its own thread; the server itself comes back to be destroyed here.
    QMetaObject::invokeMethod(&server, [&server] {
        // The QTcpServer takes its remaining sockets with it. Both steps must run on the server's
        // thread: its children are destroyed where they live, and an object can be moved away only
        // from its own thread.
        qDeleteAll(server.children());
        server.moveToThread(QCoreApplication::instance()->thread());
    }, Qt::BlockingQueuedConnection);
    // Comes after the blocking call, since the server needs this event loop to carry it out.
    // wait() then holds until the thread has ended, as it must before the QThread is destroyed.
    serverThread.quit();
    serverThread.wait();
    if (ours.empty() || theirs.empty()) {
        err << "bugReportSubmit: a run failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double theirsMs = peertiming::median(theirs);
    out << "bugReportSubmit: ten fields and two 2 MiB screenshots to a loopback server, " << runs
        << " runs, medians (bodies: ours " << oursBytes << " bytes, curl " << peerBytes << " bytes)\n";
    out << QStringLiteral("  %1 %2 ms\n").arg(QStringLiteral("BugReportManager::submit"), -26).arg(oursMs, 0, 'f', 2);
    out << QStringLiteral("  %1 %2 ms\n").arg(QStringLiteral("curl -F"), -26).arg(theirsMs, 0, 'f', 2);
    // Below 1 means ours took less time: 12.5 ms against 50 ms gives 0.25. The lower bound of
    // 0.001 ms keeps the division away from zero.
    out << QStringLiteral("  ratio (ours / curl) %1\n").arg(oursMs / std::max(theirsMs, 0.001), 0, 'g', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(bugReportSubmit, "a bug report with two 2 MiB screenshots to a loopback server, beside curl -F", run);
