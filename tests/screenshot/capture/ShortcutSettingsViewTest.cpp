// The capture shortcut card: rows, conflict marks, recording and restoring.
#include "screenshot/capture/DeliveryFixture.h"
#include "framework/ManifestMatching.h"
#include "screenshot/capture/ScreenshotShortcutSettingsView.h"
#include "screenshot/capture/ScreenshotToolModule.h"
#include "ui/pages/ToolPage.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "ui/controls/StudioButton.h"

#include <QLabel>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ShortcutSettingsViewTestFile {

namespace {

using Action = ScreenshotShortcutController::Action;

// Adds nothing to the fixture; it gives these tests a suite name of their own while they use the
// inherited makeController() and views.
class ShortcutSettingsView : public DeliveryFixture {};

TEST_F(ShortcutSettingsView, ConflictMarksFollowRegistrationAndRestoreClearsThem)
{
    auto controller = makeController();
    controller->start();
    ScreenshotShortcutSettingsView view(*controller, views.l10n, views.theme);
    // Qt reports a child as visible only when its ancestors are shown too. Without this call the
    // conflict label checks for false would pass whatever the view did, and the check for true
    // would fail.
    view.show();

    EXPECT_EQ(view.titleLabel(Action::toggleDesktopIcons)->text(), QStringLiteral("Hide / Show Desktop Icons"));
    for (Action action : ScreenshotShortcutController::allActions())
        EXPECT_FALSE(view.conflictLabel(action)->isVisible());

    // Two actions now want the same keys. The mark lands on captureFullScreen, whose own setting
    // was not touched, while captureArea, which was assigned the combo last, stays unmarked.
    controller->setCombo(ScreenshotShortcutController::defaultCombo(Action::captureFullScreen), Action::captureArea);
    EXPECT_TRUE(view.conflictLabel(Action::captureFullScreen)->isVisible());
    EXPECT_EQ(view.conflictLabel(Action::captureFullScreen)->text(), QStringLiteral("Conflict"));
    EXPECT_FALSE(view.conflictLabel(Action::captureArea)->isVisible());
    // The combo was set on the controller, not typed into the card, so this checks that the
    // recorder follows the controller.
    EXPECT_EQ(view.recorder(Action::captureArea)->shortcut(),
              ScreenshotShortcutController::defaultCombo(Action::captureFullScreen));

    EXPECT_EQ(view.restoreButton()->text(), QStringLiteral("Restore Default Shortcuts"));
    // click() runs the connected slots before it returns, so the results can be checked at once.
    // With captureArea back on its own default, the contested combo is free for captureFullScreen
    // again.
    view.restoreButton()->click();
    EXPECT_FALSE(view.conflictLabel(Action::captureFullScreen)->isVisible());
    EXPECT_EQ(view.recorder(Action::captureArea)->shortcut(),
              ScreenshotShortcutController::defaultCombo(Action::captureArea));
}

TEST_F(ShortcutSettingsView, ClearingARecorderClearsTheShortcut)
{
    auto controller = makeController();
    controller->start();
    ScreenshotShortcutSettingsView view(*controller, views.l10n, views.theme);
    view.show();

    ShortcutRecorder* recorder = view.recorder(Action::captureText);
    // Recording has to be on before the key arrives, as Backspace is meant here as input to the
    // recorder.
    recorder->startRecording();
    QTest::keyClick(recorder, Qt::Key_Backspace);
    // An empty optional stands for no shortcut. The controller and the recorder must agree on it,
    // and a cleared action must not count as a conflict.
    EXPECT_EQ(controller->combo(Action::captureText), std::nullopt);
    EXPECT_FALSE(controller->hasHotKey(Action::captureText));
    EXPECT_FALSE(view.conflictLabel(Action::captureText)->isVisible());
    EXPECT_EQ(recorder->shortcut(), std::nullopt);
}

TEST(ShortcutToolModule, TakesImagesOnlyAndItsPageIsTheToolsOwn)
{
    const ScreenshotToolModule module;
    const ToolManifest& manifest = module.manifest();
    EXPECT_EQ(manifest.id, QStringLiteral("images.screenshot"));
    for (const char* type : {"image/png", "image/jpeg"})
        EXPECT_TRUE(manifestAccepts(manifest, ContentType(QString::fromLatin1(type)))) << type;
    EXPECT_FALSE(manifestAccepts(manifest, ContentType(QStringLiteral("text/plain"))));
    EXPECT_TRUE(manifest.keywords.contains(QStringLiteral("ocr")));
    EXPECT_TRUE(manifest.keywords.contains(QStringLiteral("mockup")));

    const auto page = module.makeMainView();
    auto* toolPage = dynamic_cast<ToolPage*>(page.get());
    // The cast yields null for a page of another type, so the test stops here before the pointer
    // is used.
    ASSERT_NE(toolPage, nullptr);
    EXPECT_EQ(toolPage->manifest(), manifest);
}

} // namespace

} // namespace ShortcutSettingsViewTestFile
