#include "support/OwnMountNamespace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

bool reranInOwnMountNamespace()
{
    if (qEnvironmentVariableIsSet("BRIMORA_MOUNT_NAMESPACE"))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QLatin1String(test->name());
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMORA_MOUNT_NAMESPACE"), QStringLiteral("1"));
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"), {::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"),
                                             QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                                             QStringLiteral("--gtest_filter=") + name});
    const bool finished = inside.waitForFinished(120000);
    const QByteArray output = inside.readAll();
    EXPECT_TRUE(finished) << output.constData();
    EXPECT_EQ(inside.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    return true;
}
