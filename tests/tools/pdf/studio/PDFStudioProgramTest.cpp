// The real program: PDFs and a picture on the command line land in the PDF
// Studio's merge list in order, and its merge button writes the joined file.
// What the page shows is read, and its button pressed, as a screen reader does.
#include "../engine/PDFFixtures.h"
#include "shell/home/AccessibilityProbe.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class PDFStudioProgramOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;
    QString outputs;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        ASSERT_TRUE(a11y.connected());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        home.setSetting(QStringLiteral("brimora.autoRevealInFinder"), QStringLiteral("false"));
        // The home lies in the temporary folder, where nothing is written beside an input.
        outputs = home.path() + QStringLiteral("/Outputs");
        QDir().mkpath(outputs);
        home.setSetting(QStringLiteral("brimora.outputFolder"), outputs);
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    QList<const AccessibilityProbe::Node*> showing(const AccessibilityProbe::Node& tree,
                                                   const std::function<bool(const QString&)>& test) const
    {
        return AccessibilityProbe::find(tree, [&](const AccessibilityProbe::Node& n) { return n.showing && test(n.name); });
    }
};

} // namespace

TEST_F(PDFStudioProgramOnDesktop, CommandLineFilesMergeInTheirOrder)
{
    const QString a = home.path() + QStringLiteral("/a.pdf");
    const QString b = home.path() + QStringLiteral("/b.pdf");
    const QString photo = home.path() + QStringLiteral("/photo.png");
    PDFFixtures::writePDF(a, QList<QSizeF>(3, PDFFixtures::letter));
    PDFFixtures::writePDF(b, QList<QSizeF>(10, PDFFixtures::letter));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 40));
    ASSERT_TRUE(picture.save(photo));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("files.pdf-studio"), a, b, photo});
    const QString title = QStringLiteral("3 item(s) · 14 pages");
    const QString button = QStringLiteral("Merge PDF (14 pages)");
    std::optional<AccessibilityProbe::Node> tree;
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return tree && !showing(*tree, [&](const QString& name) { return name == title; }).isEmpty()
            && !showing(*tree, [&](const QString& name) { return name == button; }).isEmpty();
    }, 60000)) << "the merge list never showed";

    // The tab is shown, and the rows come in the order given.
    EXPECT_FALSE(showing(*tree, [](const QString& name) { return name == QStringLiteral("Merge PDF"); }).isEmpty());
    QStringList rows;
    for (const auto* node : showing(*tree, [](const QString& name) {
             return name == QStringLiteral("a.pdf") || name == QStringLiteral("b.pdf")
                 || name == QStringLiteral("photo.png");
         }))
        rows.append(node->name);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("photo.png")}));

    const auto merge = showing(*tree, [&](const QString& name) { return name == button; });
    ASSERT_TRUE(a11y.press(*merge.first()));
    const QString merged = outputs + QStringLiteral("/a-merged.pdf");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(merged); }, 60000)) << "no merged file";
    EXPECT_EQ(PDFFixtures::pageCount(merged), 14);

    // The job went into the history under its title.
    const QString history = home.dataHome() + QStringLiteral("/Brimora/job_history.json");
    QString titles;
    EXPECT_TRUE(waitUntil([&] {
        QFile file(history);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        titles.clear();
        for (const QJsonValue& job : QJsonDocument::fromJson(file.readAll()).array())
            titles += job.toObject().value(QStringLiteral("title")).toString() + QLatin1Char('\n');
        return titles.contains(QStringLiteral("Merge 3 PDF files"));
    }, 20000)) << titles.toStdString();
}
