// The tool page's frame and its header job status over a real engine.
#include "PagesFixture.h"

#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/CapsuleLabel.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/PlainSymbolButton.h"
#include "ui/pages/RunningJobStatusCapsule.h"
#include "ui/pages/StatusColors.h"
#include "ui/pages/StudioPageHeader.h"
#include "ui/pages/ToolHeaderJobStatusPill.h"
#include "ui/pages/ToolPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ToolPageTestFile {

namespace {

// Tool id that both the page and the jobs meant for it carry. The tests also add jobs under
// another id, images.convert, and these must never show up in this page's header.
const QString pdf = QStringLiteral("files.pdf-studio");

// Builds on the shared fixture's registry, engine, theme and language. The helpers make a shown
// page for one tool and read its status only after pending events have run.
class ToolPageTest : public PagesFixture {
protected:
    ToolManifest manifest(QList<Permission> permissions = {})
    {
        // Works on a copy of the registered manifest, so replacing the permissions here leaves the
        // registry's own entry alone. The default is an empty list.
        ToolManifest m = registry.module(pdf)->manifest();
        m.permissions = std::move(permissions);
        return m;
    }

    // The page takes ownership of the content, so a test may keep the raw pointer only while the
    // page lives. The default argument makes a new label on each call.
    std::unique_ptr<ToolPage> page(QWidget* content = new QLabel(QStringLiteral("content")))
    {
        auto made = std::make_unique<ToolPage>(manifest(), std::unique_ptr<QWidget>(content), context());
        made->resize(900, 600);
        // A child of a window that was never shown reports isVisible() as false, so the visibility
        // checks need this.
        made->show();
        return made;
    }

    // Call this after changing jobs and before reading the status: it lets queued updates reach
    // the header first.
    static ToolHeaderJobStatusPill& pill(ToolPage& p)
    {
        QCoreApplication::processEvents();
        return *p.statusPill();
    }
};

} // namespace

TEST_F(ToolPageTest, HeaderShowsTheToolAndContentStartsUnderThePadding)
{
    auto* content = new QLabel(QStringLiteral("content"));
    auto p = page(content);
    EXPECT_EQ(p->header()->titleLabel()->text(), QStringLiteral("PDF Studio"));
    EXPECT_EQ(p->header()->summaryLabel()->text(), QStringLiteral("Merge, split and sign PDF documents."));
    EXPECT_EQ(p->header()->badge()->symbol(), QStringLiteral("doc.fill"));
    EXPECT_EQ(p->header()->badge()->theme(), ToolTheme::forKey(ToolThemeKey::pdfStudio));
    EXPECT_GE(p->header()->height(), StudioPageHeader::minimumHeight);
    // No job yet: no status.
    EXPECT_FALSE(p->statusPill()->isVisible());
    // The banner's place is empty: the content starts right under the 20-point padding.
    EXPECT_EQ(p->bannerSlot()->count(), 0);
    // Mapped to the scrolled widget rather than the window, so the header's height plays no part
    // in the numbers.
    EXPECT_EQ(content->mapTo(p->scrollArea()->widget(), QPoint(0, 0)), QPoint(20, 20));
}

TEST_F(ToolPageTest, ALongTitleShrinksBeforeItIsCut)
{
    auto p = page();
    ElidedLabel* title = p->header()->titleLabel();
    const double full = title->font().pointSizeF();
    title->setText(QStringLiteral("PDF Studio with a considerably longer title"));
    // Measured at the full font size, before any width is forced on the label. Both widths below
    // are fractions of it: 0.92 lies between the 0.85 floor and 1, so shrinking is enough, while
    // 0.5 is below the floor and needs the cut as well.
    const double natural = QFontMetricsF(title->font()).horizontalAdvance(title->text());
    // A little too wide: smaller type, whole text.
    title->setFixedWidth(int(natural * 0.92));
    EXPECT_LT(title->shownFont().pointSizeF(), full);
    EXPECT_EQ(title->shownText(), title->text());
    // Far too wide: 85 % and an ellipsis.
    title->setFixedWidth(int(natural * 0.5));
    EXPECT_NEAR(title->shownFont().pointSizeF(), full * 0.85, 0.01);
    EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
}

TEST_F(ToolPageTest, RunningJobsShowTheNewestWithItsPercentAndCancel)
{
    auto p = page();
    Job* older = runningJob(QStringLiteral("Merge invoices"), pdf, 0.5);
    // Started between the two PDF jobs. Once the newer one is cancelled this is the newest running
    // job of all, so a capsule that ignored the tool would show 90% instead of 50%.
    runningJob(QStringLiteral("Resize photos"), QStringLiteral("images.convert"), 0.9);
    Job* newer = runningJob(QStringLiteral("Split contract"), pdf, 0.005);

    ToolHeaderJobStatusPill& status = pill(*p);
    EXPECT_TRUE(status.isVisible());
    ASSERT_NE(status.runningCapsule(), nullptr);
    EXPECT_EQ(status.runningCapsule()->job(), newer);
    // 0.005 is half a percent: it has to show as 1%, where plain truncation would give 0%.
    EXPECT_EQ(status.runningCapsule()->percentText(), QStringLiteral("1%"));
    EXPECT_FALSE(status.historyButton()->isVisible());
    EXPECT_EQ(status.runningCapsule()->cancelButton()->toolTip(), QStringLiteral("Cancel"));

    // Cancelling the newer one hands the capsule to the older running job.
    QTest::mouseClick(status.runningCapsule()->cancelButton(), Qt::LeftButton);
    // Checked before events run, so the click itself must cancel the job. Only the header is given
    // time to catch up.
    EXPECT_EQ(newer->state(), Job::State::cancelled());
    QCoreApplication::processEvents();
    // Fetched again rather than kept from before the click, since the capsule now stands for
    // another job.
    ASSERT_NE(status.runningCapsule(), nullptr);
    EXPECT_EQ(status.runningCapsule()->job(), older);
    EXPECT_EQ(status.runningCapsule()->percentText(), QStringLiteral("50%"));
}

TEST_F(ToolPageTest, FinishedJobsShowTheNewestOutcomeAndOpenTheHistory)
{
    auto p = page();
    failedJob(QStringLiteral("Export scan"), pdf, QStringLiteral("Disk full"));
    cancelledJob(QStringLiteral("Merge invoices"), pdf);
    completedJob(QStringLiteral("Resize photos"), QStringLiteral("images.convert"), {});
    completedJob(QStringLiteral("Split contract"), pdf, {});

    ToolHeaderJobStatusPill& status = pill(*p);
    CapsuleLabel* history = status.historyButton();
    EXPECT_EQ(status.runningCapsule(), nullptr);
    ASSERT_TRUE(history->isVisible());
    // Failed, cancelled and completed all count, which makes three. The images.convert job is left
    // out.
    EXPECT_EQ(history->text(), QStringLiteral("History (3)"));
    EXPECT_EQ(history->toolTip(), QStringLiteral("View History"));
    EXPECT_EQ(history->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(history->symbolColor(), StatusColors::green(ColorScheme::light));

    // Guards the click check: if the history were already selected, the click would prove nothing.
    ASSERT_NE(navigation->selection(), SidebarSelection::history());
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_EQ(navigation->selection(), SidebarSelection::history());

    // The newest job decides the symbol: cancelled, then failed.
    cancelledJob(QStringLiteral("Merge again"), pdf);
    EXPECT_EQ(pill(*p).historyButton()->symbol(), QStringLiteral("clock.arrow.circlepath"));
    // Read through the pointer taken earlier, so the button must be updated in place and not
    // replaced.
    EXPECT_EQ(history->text(), QStringLiteral("History (4)"));
    failedJob(QStringLiteral("Export again"), pdf, QStringLiteral("Disk full"));
    EXPECT_EQ(pill(*p).historyButton()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(history->symbolColor(), StatusColors::red(ColorScheme::light));

    l10n.setLanguage(AppLanguage::vietnamese);
    // Three jobs at first plus the two added since make five. No events are processed after the
    // switch, so the text must change at once.
    EXPECT_EQ(history->text(), QString::fromUtf8("L\u1ecbch s\u1eed (5)"));

    // Removing the tool's jobs removes the status.
    for (Job* job : toolJobs(engine->jobs(), pdf))
        engine->removeJob(job->id());
    EXPECT_FALSE(pill(*p).isVisible());
}

TEST_F(ToolPageTest, TextsFollowTheFontSize)
{
    auto p = page();
    completedJob(QStringLiteral("Split contract"), pdf, {});
    const double title = p->header()->titleLabel()->font().pointSizeF();
    const double history = pill(*p).historyButton()->font().pointSizeF();
    theme.setFontSize(AppFontSize::large);
    EXPECT_GT(p->header()->titleLabel()->font().pointSizeF(), title);
    // Read without processing events, unlike the size taken before, so the new font must already
    // be applied when setFontSize returns.
    EXPECT_GT(p->statusPill()->historyButton()->font().pointSizeF(), history);
}

TEST_F(ToolPageTest, ThePageColourFollowsTheScheme)
{
    // A bare widget as content leaves nothing drawn over the page colour where the pixel is
    // sampled.
    auto p = page(new QWidget);
    for (auto [appearance, colour] : {std::pair{AppAppearance::dark, QColor::fromRgbF(0.145f, 0.145f, 0.152f)},
                                      std::pair{AppAppearance::light, QColor::fromRgbF(0.949f, 0.949f, 0.961f)}}) {
        paint(*p, appearance);
        const QImage image = p->grab().toImage();
        // Low in the empty body, away from every control.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 30).rgb(), colour.rgb());
    }
}

} // namespace ToolPageTestFile
