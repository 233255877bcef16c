// QFuture::then(context, …) posts its continuation from the finishing thread,
// racing the context's deletion on the GUI thread; thenWhileAlive is the safe
// form. The sanitized run finds the race only by chance, so the sources are
// checked on every run instead.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A continuation's first argument, when a second follows: .then(context, …).
// The application object outlives every future, and QtFuture::Launch is no object.
QStringList continuationsWithAContext(const QString& source, const QString& name)
{
    static const QRegularExpression then(QStringLiteral(R"re(\.then\(\s*([^,()\[\]{};]+(?:\(\))?)\s*,)re"));
    static const QRegularExpression allowed(
        QStringLiteral(R"re(^(?:qApp|QCoreApplication::instance\(\)|QtFuture::Launch::\w+)$)re"));
    QStringList found;
    for (auto it = then.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        if (allowed.match(match.captured(1).trimmed()).hasMatch())
            continue;
        const qsizetype line = source.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
        found << name + QLatin1Char(':') + QString::number(line) + QStringLiteral(": .then(")
                     + match.captured(1).trimmed() + QStringLiteral(", …)");
    }
    return found;
}

TEST(ContinuationContext, TheCheckFindsAContextAndLetsTheSafeFormsBe)
{
    EXPECT_EQ(continuationsWithAContext(QStringLiteral("f().then(this, [this] { go(); });"), QStringLiteral("a.cpp")),
              QStringList{QStringLiteral("a.cpp:1: .then(this, …)")});
    EXPECT_EQ(continuationsWithAContext(QStringLiteral("x;\nf()\n    .then(\n        view_.get(), [] {});"),
                                        QStringLiteral("b.cpp")),
              QStringList{QStringLiteral("b.cpp:3: .then(view_.get(), …)")});
    const QString safe = QStringLiteral(
        "f().then(qApp, [] {}); f().then(QCoreApplication::instance(), [] {});\n"
        "f().then(QtFuture::Launch::Async, [] {}); f().then([](int v) { use(v, 1); });\n"
        "waiter.then(*store); thenWhileAlive(f(), this, [] {});");
    EXPECT_TRUE(continuationsWithAContext(safe, QStringLiteral("c.cpp")).isEmpty());
}

TEST(ContinuationContext, NoSourceFileAttachesAContinuationToAnObjectThatCanDie)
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
        found << continuationsWithAContext(QString::fromUtf8(file.readAll()), name);
    }
    EXPECT_GT(read, 100);
    EXPECT_TRUE(found.isEmpty()) << "use thenWhileAlive(future, context, …) (services/futures/ThenWhileAlive.h) "
                                    "in place of QFuture::then with a context object:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
