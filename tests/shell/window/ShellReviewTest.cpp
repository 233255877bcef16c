// Pictures of the Studio shell in light and dark, for a person to look at:
// <build dir>/review/shell/*.png.
#include "ShellFixture.h"

#include "shell/window/AppShell.h"
#include "shell/window/StudioSidebar.h"

#include <QDir>
#include <QThreadPool>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ShellReviewTestFile {

namespace {

QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/shell")).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

using ShellReview = ShellFixture;

TEST_F(ShellReview, LightAndDark)
{
    completedJob(QStringLiteral("Convert photos"), QStringLiteral("images.convert"), {});
    runningJob(QStringLiteral("Split annual report"), QStringLiteral("files.pdf-studio"), 0.4);
    AppShell shell(shellContext());
    navigation->consumeInitialFiles(QStringLiteral("files.pdf-studio"));
    shell.resize(1120, 700);
    shell.show();
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        for (const AppFontSize size : {AppFontSize::medium, AppFontSize::large}) {
            paint(shell, appearance);
            theme.setFontSize(size);
            QCoreApplication::processEvents();
            const QImage picture = shell.grab().toImage();
            const QString name = QStringLiteral("%1/shell-%2-%3.png")
                                     .arg(reviewFolder(), toString(appearance), toString(size));
            ASSERT_TRUE(picture.save(name)) << name.toStdString();
            // The sidebar's material and the page background differ, so the column reads as one.
            const QColor sidebar = picture.pixelColor(5, picture.height() / 2);
            EXPECT_EQ(sidebar, StudioSidebar::materialColor(appearance == AppAppearance::dark ? ColorScheme::dark
                                                                                              : ColorScheme::light));
        }
    }
    // The palette lies over the whole window, sidebar included.
    shell.setShowCommandPalette(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shell.grab().toImage().save(reviewFolder() + QStringLiteral("/shell-dark-palette.png")));
}

} // namespace

} // namespace ShellReviewTestFile
