// QFuture::then, onCanceled, onFailed and unwrap can run a continuation twice
// when it is attached while another thread finishes the future, and then(context,
// …) races the context's deletion; the forms in services/futures are the safe
// ones. The races show only by chance, so the sources are checked on every run.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Each place a continuation is attached to a future with Qt's own calls.
QStringList qtContinuations(const QString& source, const QString& name)
{
    static const QRegularExpression attach(QStringLiteral(R"re(\.(then|onCanceled|onFailed|unwrap)\s*\()re"));
    QStringList found;
    for (auto it = attach.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const qsizetype line = source.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
        found << name + QLatin1Char(':') + QString::number(line) + QStringLiteral(": .") + match.captured(1)
                     + QStringLiteral("(…)");
    }
    return found;
}

TEST(ContinuationContext, TheCheckFindsQtsContinuationsAndLetsTheSafeFormsBe)
{
    EXPECT_EQ(qtContinuations(QStringLiteral("f().then(this, [this] { go(); });"), QStringLiteral("a.cpp")),
              QStringList{QStringLiteral("a.cpp:1: .then(…)")});
    EXPECT_EQ(qtContinuations(QStringLiteral("x;\nf()\n    .onCanceled(\n        qApp, [] {})\n    .unwrap();"),
                              QStringLiteral("b.cpp")),
              (QStringList{QStringLiteral("b.cpp:3: .onCanceled(…)"), QStringLiteral("b.cpp:5: .unwrap(…)")}));
    const QString safe = QStringLiteral("thenOnGui(f(), [] {}); thenInPool(f(), [](int v) { use(v, 1); });\n"
                                        "whenFinished(f(), [](const QFuture<int>&) {}); thenWhileAlive(f(), this, [] {});");
    EXPECT_TRUE(qtContinuations(safe, QStringLiteral("c.cpp")).isEmpty());
}

TEST(ContinuationContext, NoSourceFileAttachesAContinuationWithQtsOwnCalls)
{
    QStringList found;
    QDirIterator files(QStringLiteral(BRIMORA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++read;
        const QString name = file.fileName().mid(file.fileName().indexOf(QLatin1String("/src/")) + 1);
        if (name.startsWith(QLatin1String("src/services/futures/")))
            continue;
        found << qtContinuations(QString::fromUtf8(file.readAll()), name);
    }
    EXPECT_GT(read, 100);
    EXPECT_TRUE(found.isEmpty()) << "use thenOnGui, thenInPool, whenFinished or thenWhileAlive "
                                    "(services/futures) in place of Qt's continuations:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
