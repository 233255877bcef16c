// The About tab over a diagnostics folder of the test's own.
#include "platform/linux/FileManagerReveal.h"
#include "services/diagnostics/LinuxDiagnosticPayloadSource.h"
#include "services/diagnostics/LocalDiagnosticsManager.h"
#include "services/notices/ThirdPartyLicensesSheet.h"
#include "shell/settings/AboutSettingsTab.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString diagnosticsText(int count)
{
    return QStringLiteral("On-device diagnostic reports saved locally: %1 (never uploaded)").arg(count);
}

class AboutSettingsTabTest : public ::testing::Test, protected ViewServices {
protected:
    TempHome home;
    QString folder = home.dataHome() + QStringLiteral("/Brimora/Diagnostics");
    LocalDiagnosticsManager diagnostics{folder, std::make_unique<LinuxDiagnosticPayloadSource>()};
    QList<QUrl> openedFolders;
    QList<QUrl> openedPages;
    FileManagerReveal reveal{QDBusConnection(QStringLiteral("brimora-no-bus")),
                             [this](const QUrl& url) { openedFolders.append(url); }};

    std::unique_ptr<AboutSettingsTab> makeTab()
    {
        auto tab = std::make_unique<AboutSettingsTab>(theme, l10n, diagnostics, &reveal,
                                                      [this](const QUrl& url) { openedPages.append(url); });
        tab->resize(840, 560);
        return tab;
    }

    // Stores reports through the manager, as the diagnostics feed would.
    void receiveReports(int count)
    {
        QList<DiagnosticPayload> payloads(count);
        for (DiagnosticPayload& payload : payloads)
            payload.jsonRepresentation = "{\"crash\":1}";
        diagnostics.didReceive(payloads);
    }
};

} // namespace

TEST_F(AboutSettingsTabTest, TheDiagnosticsRowCountsStoredReports)
{
    struct Case {
        const char* name;
        int reports;
        bool writeStrayFiles;
        int shown;
    };
    for (const Case& c : {Case{"none", 0, false, 0}, Case{"two", 2, false, 2},
                          Case{"not summaries", 0, true, 0}}) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        receiveReports(c.reports);
        if (c.writeStrayFiles) {
            home.writeFile(QStringLiteral("data/Brimora/Diagnostics/broken.json"), "{ not json");
            home.writeFile(QStringLiteral("data/Brimora/Diagnostics/notes.txt"), "hello");
        }
        auto tab = makeTab();
        tab->show();
        EXPECT_EQ(tab->diagnosticsCount(), c.shown);
        EXPECT_EQ(tab->diagnosticsLabel()->text(), diagnosticsText(c.shown));
        EXPECT_EQ(tab->showFolderButton()->isVisible(), c.shown >= 1);
    }
}

TEST_F(AboutSettingsTabTest, TheCountIsReadWhenShownOrActivatedNeverWhilePainting)
{
    receiveReports(2);
    auto tab = makeTab();
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    ASSERT_EQ(tab->diagnosticsCount(), 2);

    receiveReports(1);
    tab->repaint();
    tab->grab();
    EXPECT_EQ(tab->diagnosticsLabel()->text(), diagnosticsText(2));

    tab->hide();
    tab->show();
    EXPECT_EQ(tab->diagnosticsLabel()->text(), diagnosticsText(3));

    // Another window in front, then ours again.
    receiveReports(1);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(tab->diagnosticsLabel()->text(), diagnosticsText(3));
    tab->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    EXPECT_EQ(tab->diagnosticsLabel()->text(), diagnosticsText(4));
}

TEST_F(AboutSettingsTabTest, ShowFolderMakesAMissingFolderAgainAndShowsIt)
{
    receiveReports(1);
    auto tab = makeTab();
    tab->show();
    ASSERT_TRUE(tab->showFolderButton()->isVisible());

    // Gone since the count was taken.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QTest::mouseClick(tab->showFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Without a file manager on the bus the folder holding it is opened.
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(home.dataHome() + QStringLiteral("/Brimora"))});
}

TEST_F(AboutSettingsTabTest, LinksOpenTheSupportPageAndTheLicenceSheet)
{
    auto tab = makeTab();
    tab->show();
    QTest::mouseClick(tab->websiteButton(), Qt::LeftButton);
    ASSERT_EQ(openedPages.size(), 1);
    EXPECT_EQ(openedPages.first().scheme(), QStringLiteral("https"));
    EXPECT_EQ(openedPages.first(), AboutSettingsTab::websiteURL());

    QTest::mouseClick(tab->licensesButton(), Qt::LeftButton);
    ThirdPartyLicensesSheet* sheet = tab->licensesSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), tab->window());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A second click brings the same sheet forward.
    tab->showThirdPartyLicenses();
    EXPECT_EQ(tab->licensesSheet(), sheet);
    sheet->closeButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab->licensesSheet(), nullptr);
}

TEST_F(AboutSettingsTabTest, TheVersionFallsBackAndTheStatementIsShownWhole)
{
    const QString saved = QCoreApplication::applicationVersion();
    for (auto [version, line] : {std::pair{"", "Version 1.0.0 (Build 1) · Studio Edition"},
                                 std::pair{"2.4.1", "Version 2.4.1 (Build 1) · Studio Edition"}}) {
        QCoreApplication::setApplicationVersion(QString::fromUtf8(version));
        auto tab = makeTab();
        EXPECT_EQ(tab->versionLabel()->text(), QString::fromUtf8(line));
    }
    QCoreApplication::setApplicationVersion(saved);

    auto tab = makeTab();
    EXPECT_EQ(tab->titleLabel()->text(), QStringLiteral("Brimora Studio"));
    QLabel* statement = tab->statementLabel();
    EXPECT_TRUE(statement->text().startsWith(QStringLiteral("All 15 Brimora tools process files locally")));
    // Every wrapped line of the statement fits, at its capped width.
    tab->show();
    EXPECT_LE(statement->width(), AboutSettingsTab::statementMaximumWidth);
    EXPECT_GE(statement->height(), statement->heightForWidth(statement->width()));
}
