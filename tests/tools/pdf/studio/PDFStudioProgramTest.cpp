// The real program: PDFs and a picture on the command line land in the PDF
// Studio's merge list in order, and its merge button writes the joined file; a
// locked PDF dragged from another X client onto the organise tab shows as
// locked. What the page shows is read, and its buttons pressed, as a screen
// reader does.
#include "../engine/PDFFixtures.h"
#include "shell/home/ProgramOnDesktopFixture.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "ui/drops/DesktopDrag.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFStudioProgramTestFile {

namespace {

// Pixels of the screen area near the status colour orange, light or dark.
int orangePixels(const QRect& area)
{
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 220 && c.green() > 120 && c.green() < 180 && c.blue() < 60;
        }
    return count;
}

class PDFStudioProgramOnDesktop : public ProgramOnDesktopFixture {
protected:
    QString outputs;

    void SetUp() override
    {
        ProgramOnDesktopFixture::SetUp();
        home.setSetting(QStringLiteral("brimora.autoRevealInFinder"), QStringLiteral("false"));
        outputs = withOutputFolder();
    }

    QList<const AccessibilityProbe::Node*> showing(const AccessibilityProbe::Node& tree,
                                                   const std::function<bool(const QString&)>& test) const
    {
        return AccessibilityProbe::find(tree, [&](const AccessibilityProbe::Node& n) { return n.showing && test(n.name); });
    }
    const AccessibilityProbe::Node* named(const AccessibilityProbe::Node& tree, const QString& name) const
    {
        return AccessibilityProbe::shownNamed(tree, name);
    }
    QString shownNames(qint64 pid) const { return a11y.shownNames(pid); }
    std::optional<AccessibilityProbe::Node> waitForNames(qint64 pid, const QStringList& names, int timeoutMs = 30000)
    {
        return a11y.waitForNames(pid, names, timeoutMs);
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
    const QString title = QStringLiteral("3 items · 14 pages");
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

TEST_F(PDFStudioProgramOnDesktop, LockedPDFDraggedOntoOrganiseShowsLockedAndUnlockNowOpensProtect)
{
    const QString plain = home.path() + QStringLiteral("/plain.pdf");
    const QString locked = home.path() + QStringLiteral("/locked.pdf");
    PDFFixtures::writePDF(plain, QList<QSizeF>(2, PDFFixtures::letter));
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("u"),
                                                         QStringLiteral("o"), QStringLiteral("256"),
                                                         QStringLiteral("--"), plain, locked}),
              0);

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("files.pdf-studio")});
    const QString organizeTab = QStringLiteral("Organize & Split");
    const QString protectTab = QStringLiteral("Protect & Unlock");
    auto tree = waitForNames(app.pid(), {organizeTab}, 60000);
    ASSERT_TRUE(tree) << "the PDF Studio never showed; showing: " << shownNames(app.pid()).toStdString();
    ASSERT_TRUE(a11y.press(*named(*tree, organizeTab)));
    const QString prompt = QStringLiteral("Drop a PDF here to view pages, split, rotate, or reorder");
    tree = waitForNames(app.pid(), {prompt});
    ASSERT_TRUE(tree) << "the organise tab's drop zone never showed";
    const std::optional<QRect> zone = a11y.extents(*named(*tree, prompt));
    ASSERT_TRUE(zone && zone->isValid());

    // Dragged from another X client as from a file manager; the drag waits
    // for the zone to take it before it is let go.
    DesktopDragWaits waits;
    waits.entered = [] { return true; };
    waits.targeted = [] { return true; };
    waits.dropped = [&] {
        tree = a11y.tree(app.pid());
        return tree && named(*tree, QStringLiteral("locked.pdf"));
    };
    const int action = dragFromOtherClient(zone->center(), {QStringLiteral("--text"), QStringLiteral("text/uri-list"),
                                                            QUrl::fromLocalFile(locked).toString() + QStringLiteral("\r\n")},
                                           waits);
    EXPECT_EQ(action, int(Qt::CopyAction));

    // The file card with its orange capsule, then only the locked-file card:
    // no page grid and none of its actions.
    tree = waitForNames(app.pid(), {QStringLiteral("locked.pdf"), QStringLiteral("Locked"), QStringLiteral("Unlock Now")});
    ASSERT_TRUE(tree) << "the locked file's cards never showed";
    EXPECT_EQ(named(*tree, prompt), nullptr);
    EXPECT_EQ(named(*tree, QStringLiteral("Select Range")), nullptr);
    EXPECT_EQ(named(*tree, QStringLiteral("Split All Pages")), nullptr);
    const std::optional<QRect> capsule = a11y.extents(*named(*tree, QStringLiteral("Locked")));
    ASSERT_TRUE(capsule && capsule->isValid());
    EXPECT_GT(orangePixels(*capsule), 3) << "the capsule is not drawn orange";

    EXPECT_FALSE(named(*tree, protectTab)->checked);
    EXPECT_TRUE(named(*tree, organizeTab)->checked);
    ASSERT_TRUE(a11y.press(*named(*tree, QStringLiteral("Unlock Now"))));
    // The tree is read one node at a time while the program runs, so a read
    // can meet the organise tab before the switch and the protect tab after
    // it: wait for a read that has both.
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        return tree && named(*tree, protectTab) && named(*tree, protectTab)->checked && named(*tree, organizeTab)
               && !named(*tree, organizeTab)->checked;
    }, 20000)) << "Protect & Unlock was not selected alone";
    EXPECT_EQ(named(*tree, QStringLiteral("Unlock Now")), nullptr);
}

} // namespace PDFStudioProgramTestFile
