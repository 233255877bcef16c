// The bug report sheet at the Studio's default size: every text and button
// whole in both languages, and pictures of it for review.
#include "shell/window/StudioWindow.h"
#include "support/bugreport/BugReportManager.h"
#include "support/bugreport/BugReportModalView.h"
#include "ui/controls/StudioButton.h"

#include "support/ReviewInEveryLook.h"
#include "support/ViewServices.h"
#include "support/WholeTexts.h"

#include <QScrollArea>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BugReportSheetLooksTestFile {

TEST(BugReportSheetLooks, ButtonsAndTextsAreWholeAtTheDefaultSizeInBothLanguages)
{
    ViewServices view;
    BugReportManager reporter{{view.l10n, nullptr, QUrl()}};
    BugReportModalView sheet({reporter, view.l10n, view.theme});
    sheet.resize(StudioWindow::defaultWidth, StudioWindow::defaultHeight);
    sheet.show();
    auto* scroll = sheet.card()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
        view.l10n.setLanguage(language);
        QCoreApplication::processEvents();
        // The fields scroll up and down; across, the card shows them all.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_EQ(cutTexts(*scroll->widget()), QStringList()) << int(language);
        // Close, Cancel and Submit whole as the sheet opens, nothing scrolled.
        for (QWidget* button : {static_cast<QWidget*>(sheet.closeButton()),
                                static_cast<QWidget*>(sheet.content()->cancelButton()),
                                static_cast<QWidget*>(sheet.content()->submitButton())}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->visibleRegion().intersected(button->rect()), QRegion(button->rect())) << int(language);
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_GE(button->height(), button->sizeHint().height());
        }
    }
    const QStringList written = saveReviewInEveryLook(view.theme, view.l10n, QStringLiteral("first-use"),
                                                      QStringLiteral("bug-report-sheet"), [&]() -> QWidget& { return sheet; });
    EXPECT_EQ(written.size(), 4);
}

} // namespace BugReportSheetLooksTestFile
