// The library and preview cards over a real recordings folder: titles, rows,
// the preview, the delete confirmation and the arrangement. Renders go to
// <build dir>/review/recording/ for a person to look at.
#include "framework/ByteCountFormatter.h"
#include "framework/movie/PreviewPlayer.h"
#include "recording/session/RecordingLibraryCard.h"
#include "recording/session/RecordingLibrarySection.h"
#include "recording/session/RecordingPreviewCard.h"
#include "recording/session/RecordingStoreFixture.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioIconButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingLibraryCardsTestFile {

namespace {

// The path is built from the test binary's folder rather than the working directory, so the
// renders land in the same place wherever the test is started.
QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/recording")).absolutePath();
    // Creates missing parents too and succeeds when the folder is already there. Saving a pixmap
    // creates no folders, so the grabs below would fail without it.
    QDir().mkpath(folder);
    return folder;
}

// Rows are told apart by object name, which these tests expect to be the file name with its exact
// case. Gives null when no row matches.
QWidget* rowNamed(RecordingLibraryCard& card, const QString& name)
{
    for (QWidget* row : card.rows()) {
        if (row->objectName() == name)
            return row;
    }
    return nullptr;
}

// A missing row and a row without a subtitle label both give an empty optional, so a comparison
// with the expected text fails as a normal expectation instead of dereferencing null.
std::optional<QString> rowSubtitle(RecordingLibraryCard& card, const QString& name)
{
    QWidget* row = rowNamed(card, name);
    auto* label = row ? row->findChild<QLabel*>(QStringLiteral("subtitle")) : nullptr;
    return label ? std::optional(label->text()) : std::nullopt;
}

// The text must match exactly, including any mnemonic ampersand. The result is also null when the
// matching button is not a QPushButton.
QPushButton* buttonTitled(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

class RecordingLibraryCards : public RecordingStoreFixture {};

// Follows one recording from its row through preview to deletion. The order matters: x.m4v must be
// in the preview before it is deleted, since that is what makes its preview card go away.
TEST_F(RecordingLibraryCards, PlayPreviewsAndDeletingThePreviewedRecordingRemovesItsCard)
{
    ASSERT_TRUE(writeLibraryFixture(place.recordings()));
    RecordingSessionStore& s = makeStore();
    // The Studio window is hidden, so the refresh loads no player of its own.
    navigation.nav.setMainWindowVisible(false);
    RecordingLibrarySection section(s, false, views.theme, views.l10n);
    // Sets an explicit size for the section, so that its render does not start from a size hint.
    section.resize(900, 520);
    section.show();
    ASSERT_TRUE(finish(s.library().refreshLibrary()));

    RecordingLibraryCard* library = section.libraryCard();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(section.previewCard(), nullptr);
    // Three of the movies count: A.MOV, x.m4v and z-CAMERA.mov. The companion A-camera.mov, the
    // hidden file, the movie in the subfolder and the text file do not.
    EXPECT_EQ(library->card()->title(), QStringLiteral("Recordings Library (3)"));
    ASSERT_EQ(library->rows().size(), 3);
    // A.MOV has metadata sidecars as well as an edit file, and the edit file decides its subtitle.
    // x.m4v has only a metadata sidecar, and z-CAMERA.mov has neither, so its size is shown.
    EXPECT_EQ(rowSubtitle(*library, QStringLiteral("A.MOV")), QStringLiteral("Studio Project"));
    EXPECT_EQ(rowSubtitle(*library, QStringLiteral("x.m4v")), QStringLiteral("Auto-Zoom Ready"));
    // The size of A.MOV serves for z-CAMERA.mov because the fixture copies both from the same
    // sub/y.mov.
    EXPECT_EQ(rowSubtitle(*library, QStringLiteral("z-CAMERA.mov")),
              sharedByteCountFormatter().string(QFileInfo(place.recordings() + QStringLiteral("/A.MOV")).size()));

    auto* play = rowNamed(*library, QStringLiteral("x.m4v"))->findChild<StudioButton*>(QStringLiteral("play"));
    ASSERT_NE(play, nullptr);
    play->click();
    ASSERT_NE(section.previewCard(), nullptr);
    EXPECT_TRUE(section.isSideBySide());
    EXPECT_EQ(section.previewCard()->card()->title(), QStringLiteral("Preview — x.m4v"));
    EXPECT_EQ(section.previewCard()->convertButton(), nullptr) << "no converter tool registered";
    // The first frame arrives some time after the click. Waiting for it gives the renders a
    // picture and makes the check for a paused player meaningful, as the player is loaded by then.
    ASSERT_TRUE(waitUntil([&] { return s.library().player() && !s.library().player()->currentFrame().isNull(); }));
    EXPECT_FALSE(s.library().player()->isPlaying()) << "the preview never starts by itself";
    // Lets pending layout and paint events run before the widgets are grabbed.
    QCoreApplication::processEvents();
    // Only the saving is checked. The pixels are compared with nothing.
    EXPECT_TRUE(section.previewCard()->grab().save(reviewFolder() + QStringLiteral("/preview-card.png")));
    EXPECT_TRUE(section.libraryCard()->grab().save(reviewFolder() + QStringLiteral("/library-card.png")));
    EXPECT_TRUE(section.grab().save(reviewFolder() + QStringLiteral("/library-section.png")));

    // Cancelled: nothing is touched.
    library = section.libraryCard();
    // The click must return while the question is still open, because the test itself presses the
    // answer. A confirmation that blocked in its own event loop would hang here.
    rowNamed(*library, QStringLiteral("A.MOV"))->findChild<StudioIconButton*>(QStringLiteral("delete"))->click();
    QMessageBox* confirmation = library->deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Move \"A.MOV\" to Trash?"));
    buttonTitled(confirmation, QStringLiteral("Cancel"))->click();
    // Cancelling must also forget the remembered URL, not just close the box.
    EXPECT_EQ(library->pendingDeleteURL(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(place.recordings() + QStringLiteral("/A.MOV")));

    rowNamed(*library, QStringLiteral("x.m4v"))->findChild<StudioIconButton*>(QStringLiteral("delete"))->click();
    confirmation = library->deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, QStringLiteral("Move to Trash"))->click();
    // The preview card and the side-by-side arrangement must be gone as soon as the click returns,
    // while the shorter list is waited for further down.
    EXPECT_EQ(section.previewCard(), nullptr);
    EXPECT_FALSE(section.isSideBySide());
    EXPECT_TRUE(QFileInfo::exists(place.trash() + QStringLiteral("/files/x.m4v")));
    // The card is asked from the section on each try, so the check does not depend on the earlier
    // pointer still being the current card.
    ASSERT_TRUE(waitUntil([&] { return section.libraryCard()->rows().size() == 2; }));
    EXPECT_EQ(section.libraryCard()->card()->title(), QStringLiteral("Recordings Library (2)"));
}

// The card is tested without its section here, with an empty recordings folder, so that the drop
// zone shows.
TEST_F(RecordingLibraryCards, AnEmptyLibraryTakesDropsAndOpensOnlyTheFirstVideo)
{
    // Both movies lie directly in the home folder, outside the recordings folder, so the library
    // still counts zero.
    const QString a = place.home.path() + QStringLiteral("/a.mov");
    ASSERT_TRUE(writeTestMovie(a));
    // The second file is a real movie too, so only its place in the list can keep it from being
    // opened.
    ASSERT_TRUE(QFile::copy(a, place.home.path() + QStringLiteral("/b.mov")));
    RecordingSessionStore& s = makeStore();
    RecordingLibraryCard card(s, std::nullopt, views.theme, views.l10n);
    card.show();
    ASSERT_TRUE(finish(s.library().refreshLibrary()));
    EXPECT_EQ(card.card()->title(), QStringLiteral("Recordings Library (0)"));
    EXPECT_TRUE(card.dropZone()->isVisible());

    // An empty drop must open no editor.
    s.library().openDroppedVideos({});
    EXPECT_TRUE(editors.windows().isEmpty());
    s.library().openDroppedVideos({QUrl::fromLocalFile(a), QUrl::fromLocalFile(place.home.path() + QStringLiteral("/b.mov"))});
    // Editor windows are keyed by URL, so comparing the whole key list also proves that b.mov got
    // no window.
    EXPECT_EQ(editors.windows().keys(), QList<QUrl>{QUrl::fromLocalFile(a)});
    EXPECT_EQ(s.library().selectedVideoURL(), QUrl::fromLocalFile(a));
    // A dropped video goes to an editor and becomes the selection, but the library gets no preview
    // player for it.
    EXPECT_EQ(s.library().player(), nullptr);
    EXPECT_EQ(editors.windows().value(QUrl::fromLocalFile(a))->windowTitle(),
              QStringLiteral("Brimora Studio Editor — a.mov"));
}

} // namespace

} // namespace RecordingLibraryCardsTestFile
