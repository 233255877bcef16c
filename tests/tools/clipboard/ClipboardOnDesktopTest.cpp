// The clipboard service on a real X11 clipboard: copies made with xclip and
// with a client that marks its copy as a password are recorded, cleaned, or
// left alone, and the history and blobs land on disk.
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardHistoryFile.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/ClipboardManagerView.h"
#include "tools/clipboard/ClipboardEntryCard.h"
#include "tools/clipboard/ClipboardSettingsSections.h"
#include "tools/clipboard/HelloImage.h"
#include "tools/clipboard/ClipboardShortcutSettingsView.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/pages/CapsuleLabel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tools/clipboard/TextLists.h"

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardOnDesktopTestFile {

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// xclip keeps serving the copy in the background until another client takes the clipboard.
void xclipCopy(const QByteArray& input, const QStringList& extra = {})
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + extra);
    ASSERT_TRUE(xclip.waitForStarted(10000));
    xclip.write(input);
    xclip.closeWriteChannel();
    ASSERT_TRUE(xclip.waitForFinished(10000));
}

// Events are served while xclip waits: the clipboard's owner may be this process.
QString xclipPaste()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 5000)) {
        xclip.kill();
        xclip.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

QStringList historyTexts(const ClipboardHistory& history)
{
    QStringList texts;
    for (const ClipboardEntry& entry : history.entries)
        texts << (entry.content.asText() ? *entry.content.asText() : QStringLiteral("<other>"));
    return texts;
}

class ClipboardOnDesktop : public ::testing::Test {
protected:
    std::unique_ptr<ClipboardManager> startManager()
    {
        auto manager = std::make_unique<ClipboardManager>(ClipboardManager::Services{
            settings, SystemClipboard::shared(), Workspace::shared(), nullptr, folder()});
        EXPECT_TRUE(waitUntil([&] { return manager->storage().hasLoaded(); }));
        manager->start();
        return manager;
    }
    QString folder() const { return dir.path() + QStringLiteral("/Clipboard"); }
    ClipboardHistory stored() const
    {
        auto decoded = ClipboardHistoryFile::decode(readFile(ClipboardFolders::historyFile(folder())));
        return decoded ? decoded->history : ClipboardHistory{};
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.path() + QStringLiteral("/Brimora.conf")};
};

} // namespace

TEST_F(ClipboardOnDesktop, ATrackingLinkIsCleanedOnTheClipboardAndRecordedOnce)
{
    auto manager = startManager();
    xclipCopy("https://example.com/a?utm_source=x&id=5");
    const QString cleaned = QStringLiteral("https://example.com/a?id=5");
    EXPECT_TRUE(waitUntil([&] { return xclipPaste() == cleaned; }, 3000)) << xclipPaste();
    ASSERT_TRUE(waitUntil([&] { return stored().entries.size() == 1; }));
    EXPECT_EQ(historyTexts(stored()), QStringList{cleaned});
    EXPECT_EQ(modeOf(ClipboardFolders::historyFile(folder())), 0600);
    // Our own rewrite is not recorded as a copy of its own.
    EXPECT_TRUE(holdsFor(1600, [&] { return manager->history().entries.size() == 1; }));
}

TEST_F(ClipboardOnDesktop, ACopyByAProgramWithoutAWindowIsNotNamedAfterTheOneInFront)
{
    // A window of ours in front, as when the Studio is open.
    QWidget ownWindow;
    ownWindow.setWindowTitle(QStringLiteral("brimora-window"));
    ownWindow.resize(200, 100);
    ownWindow.show();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(ownWindow.winId())});
    const qint32 ownPID = qint32(QCoreApplication::applicationPid());
    // In front, and known to the workspace by its window.
    std::optional<WorkspaceApplication> ours;
    ASSERT_TRUE(waitUntil([&] {
        if (Workspace::shared().frontmostApplicationPID() != ownPID)
            return false;
        ours = Workspace::shared().runningApplication(ownPID);
        return ours && !ours->localizedName.isEmpty();
    }));

    auto manager = startManager();
    const auto applicationOf = [&](const QString& text) {
        for (const ClipboardEntry& entry : manager->history().entries) {
            if (entry.content.asText() && *entry.content.asText() == text)
                return std::optional(entry.application);
        }
        return std::optional<QString>();
    };
    const QString byXclip = QStringLiteral("copied by xclip");
    xclipCopy(byXclip.toUtf8());
    ASSERT_TRUE(waitUntil([&] { return applicationOf(byXclip).has_value(); }));
    EXPECT_EQ(applicationOf(byXclip), QStringLiteral("Unknown"));

    // A copy the window in front makes itself keeps its name.
    const QString byUs = QStringLiteral("copied by the window in front");
    QGuiApplication::clipboard()->setText(byUs);
    ASSERT_TRUE(waitUntil([&] { return applicationOf(byUs).has_value(); }));
    EXPECT_EQ(applicationOf(byUs), ours->localizedName);
}

TEST_F(ClipboardOnDesktop, ACopiedPNGBecomesOneBlob)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    const QString path = dir.path() + QStringLiteral("/a.png");
    ASSERT_TRUE(image.save(path, "PNG"));
    const QByteArray bytes = readFile(path);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString blobs = ClipboardFolders::blobsFolder(folder());
    const QString blob = blobs + QLatin1Char('/') + digest + QStringLiteral(".png");

    auto manager = startManager();
    const QStringList asPNG{QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), path};
    xclipCopy({}, asPNG);
    ASSERT_TRUE(waitUntil([&] { return stored().entries.size() == 1; }));
    const ClipboardHistory history = stored();
    const ClipboardImageRef* ref = history.entries.first().content.asImageRef();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->width, 200);
    EXPECT_EQ(ref->height, 100);
    EXPECT_EQ(ref->filename, digest + QStringLiteral(".png"));
    EXPECT_EQ(readFile(blob), bytes);
    EXPECT_EQ(modeOf(blob), 0600);
    EXPECT_EQ(modeOf(blobs), 0700);

    xclipCopy("between two images");
    ASSERT_TRUE(waitUntil([&] { return stored().entries.size() == 2; }));
    xclipCopy({}, asPNG);
    ASSERT_TRUE(waitUntil([&] {
        const ClipboardHistory history = stored();
        return history.entries.size() == 2 && history.entries.first().content.asImageRef();
    }));
    EXPECT_EQ(QDir(blobs).entryList(QDir::Files), QStringList{digest + QStringLiteral(".png")});
}

TEST_F(ClipboardOnDesktop, MarkedCopiesAreNeverRecorded)
{
    auto manager = startManager();
    const QString offer = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora_clipboard_offer");
    for (const QString& marker : {QStringLiteral("x-kde-passwordManagerHint"), QStringLiteral("org.nspasteboard.ConcealedType")}) {
        const QString secret = QStringLiteral("hunter2 via ") + marker;
        QProcess helper;
        helper.start(offer, {secret, marker});
        ASSERT_TRUE(helper.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return helper.canReadLine() || helper.state() != QProcess::Running; }));
        ASSERT_EQ(helper.readLine().trimmed(), QByteArray("ready")) << marker;
        ASSERT_TRUE(waitUntil([&] { return xclipPaste() == secret; })) << "the helper serves its text";

        const QString plain = QStringLiteral("plain after ") + marker;
        xclipCopy(plain.toUtf8());
        ASSERT_TRUE(waitUntil([&] { return manager->history().entries.size() >= 1
                                           && *manager->history().entries.first().content.asText() == plain; }))
            << marker;
        EXPECT_FALSE(historyTexts(manager->history()).contains(secret)) << marker;
        helper.waitForFinished(5000);
    }
    ASSERT_TRUE(waitUntil([&] { return stored().entries.size() == 2; }));
    EXPECT_FALSE(readFile(ClipboardFolders::historyFile(folder())).contains("hunter2"));
}

TEST_F(ClipboardOnDesktop, TheHistoryComesBackInOrderAfterARestart)
{
    QList<QUuid> order;
    {
        auto manager = startManager();
        for (const char* text : {"first copy", "second copy", "third copy"}) {
            xclipCopy(text);
            ASSERT_TRUE(waitUntil([&] {
                return !manager->history().entries.isEmpty()
                       && *manager->history().entries.first().content.asText() == QString::fromUtf8(text);
            }));
        }
        order = manager->history().entryIDs();
    }
    auto manager = startManager();
    EXPECT_EQ(manager->history().entryIDs(), order);
    EXPECT_EQ(historyTexts(manager->history()), strings({"third copy", "second copy", "first copy"}));
}

TEST_F(ClipboardOnDesktop, WithAutoCleanOffATrackingLinkIsRecordedUnchanged)
{
    auto manager = startManager();
    {
        ClipboardManagerView page(*manager);
        page.show();
        page.settingsCard()->autoCleanSwitch()->click();
    }
    ASSERT_TRUE(settings.contains(ClipboardManager::autoCleanTrackingLinksKey));
    EXPECT_FALSE(settings.boolValue(ClipboardManager::autoCleanTrackingLinksKey, true));

    const QString link = QStringLiteral("https://example.com/b?utm_source=news&id=7");
    xclipCopy(link.toUtf8());
    ASSERT_TRUE(waitUntil([&] { return stored().entries.size() == 1; }));
    EXPECT_EQ(historyTexts(stored()), QStringList{link});
    EXPECT_TRUE(holdsFor(1000, [&] { return xclipPaste() == link; })) << "the clipboard is left as copied";
}

TEST_F(ClipboardOnDesktop, AClearedPlainTextShortcutStaysClearedAfterARestart)
{
    const KeyCombo plain = ClipboardShortcuts::defaultPlainTextShortcut;
    {
        auto manager = startManager();
        ASSERT_EQ(manager->shortcuts().plainTextPasteShortcut(), plain);
        ASSERT_FALSE(GlobalHotKey::create(plain.keyCode, plain.modifiers, [] {})) << "the default is held at first";
        manager->shortcuts().setPlainTextPasteShortcut(std::nullopt);
    }
    auto manager = startManager();
    EXPECT_FALSE(manager->shortcuts().plainTextPasteShortcut().has_value());
    EXPECT_FALSE(manager->shortcuts().plainTextShortcutConflict());
    EXPECT_TRUE(GlobalHotKey::create(plain.keyCode, plain.modifiers, [] {})) << "no hot key after the restart";
    ClipboardManagerView page(*manager);
    EXPECT_EQ(page.settingsCard()->shortcutCapsule()->text(), QStringLiteral("Not set"));
}

TEST_F(ClipboardOnDesktop, TextReadFromAnImageCardIsReportedAndMarkedCopied)
{
    const QString path = dir.path() + QStringLiteral("/hello.png");
    ASSERT_TRUE(helloImage().save(path, "PNG"));

    auto manager = startManager();
    xclipCopy({}, {QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), path});
    ASSERT_TRUE(waitUntil([&] {
        return manager->history().entries.size() == 1 && manager->history().entries.first().content.asImageRef();
    }));
    const ClipboardEntry imageEntry = manager->history().entries.first();

    ClipboardManagerView page(*manager);
    page.show();
    page.runOCR(imageEntry);
    ASSERT_TRUE(waitUntil([&] { return page.smartStatusMessage().has_value(); }, 30000));
    EXPECT_EQ(*page.smartStatusMessage(), QStringLiteral("Recognized 13 characters and copied."));
    EXPECT_FALSE(page.statusCard()->isHidden());
    ASSERT_EQ(manager->history().entries.size(), 2);
    const ClipboardEntry& newest = manager->history().entries.first();
    EXPECT_EQ(*newest.content.asText(), QStringLiteral("Hello Brimora"));
    EXPECT_EQ(page.copiedID(), newest.id);
    ASSERT_NE(page.card(newest.id), nullptr);
    EXPECT_TRUE(page.card(newest.id)->isCopied());
}

TEST_F(ClipboardOnDesktop, ThePageShowsCopiesAsCardsPinsCopiesAndClears)
{
    auto manager = startManager();
    ClipboardManagerView page(*manager);
    page.show();
    const auto titles = [&] {
        QStringList list;
        for (ClipboardEntryCard* card : page.cards())
            list << card->titleText();
        return list;
    };
    const auto cardTitled = [&](const QString& title) -> ClipboardEntryCard* {
        for (ClipboardEntryCard* card : page.cards())
            if (card->titleText() == title)
                return card;
        return nullptr;
    };
    for (const char* text : {"alpha", "beta", "gamma"}) {
        xclipCopy(text);
        ASSERT_TRUE(waitUntil([&] { return !titles().isEmpty() && titles().first() == QString::fromUtf8(text); }, 2000))
            << text << " shows as a card within 2 s";
    }
    EXPECT_EQ(titles(), strings({"gamma", "beta", "alpha"}));

    cardTitled(QStringLiteral("alpha"))->pinButton()->click();
    EXPECT_EQ(page.countsBadge()->text(), QStringLiteral("📌 1 · 2 / 100"));

    cardTitled(QStringLiteral("beta"))->copyButton()->click();
    EXPECT_TRUE(waitUntil([&] { return xclipPaste() == QStringLiteral("beta"); }, 3000));
    ASSERT_NE(cardTitled(QStringLiteral("beta")), nullptr);
    EXPECT_TRUE(cardTitled(QStringLiteral("beta"))->isCopied());
    EXPECT_TRUE(waitUntil([&] { return !cardTitled(QStringLiteral("beta"))->isCopied(); }, 3000))
        << "the copied look goes after about 1.5 s";

    ASSERT_TRUE(page.clearHistoryButton()->isEnabled());
    page.clearHistoryButton()->click();
    EXPECT_TRUE(waitUntil([&] { return titles() == strings({"alpha"}); }, 3000)) << titles().join(u',').toStdString();
    EXPECT_FALSE(page.clearHistoryButton()->isEnabled()) << "only pinned entries remain";
}

TEST_F(ClipboardOnDesktop, TheShortcutViewNotesATakenCombinationAndRestoresTheDefaults)
{
    ViewServices view;
    auto manager = startManager();
    ClipboardShortcutSettingsView shortcuts(*manager, view.l10n, view.theme);
    shortcuts.show();

    manager->shortcuts().setShortcut(ClipboardShortcuts::defaultPlainTextShortcut);
    EXPECT_FALSE(shortcuts.popupConflictNote()->isHidden());
    EXPECT_TRUE(shortcuts.popupConflictNote()->text().startsWith(QStringLiteral("Another app already uses ")))
        << shortcuts.popupConflictNote()->text().toStdString();
    manager->shortcuts().setShortcut(KeyCombo{9, KeyCombo::controlKey | KeyCombo::shiftKey | KeyCombo::optionKey});
    EXPECT_FALSE(manager->shortcuts().shortcutConflict()) << "a free combination is taken";
    EXPECT_TRUE(shortcuts.popupConflictNote()->isHidden());
    manager->shortcuts().setPlainTextPasteShortcut(std::nullopt);

    shortcuts.restoreButton()->click();
    const auto storedCombo = [&](const QString& key) { return QJsonDocument::fromJson(settings.dataValue(key)).object(); };
    EXPECT_EQ(storedCombo(ClipboardShortcuts::shortcutDataKey),
              (QJsonObject{{QStringLiteral("keyCode"), 9}, {QStringLiteral("modifiers"), 4096}}));
    EXPECT_EQ(storedCombo(ClipboardShortcuts::plainTextShortcutDataKey),
              (QJsonObject{{QStringLiteral("keyCode"), 9}, {QStringLiteral("modifiers"), 2560}}));
    for (const QString& key : {ClipboardShortcuts::shortcutRemovedKey, ClipboardShortcuts::plainTextShortcutRemovedKey}) {
        EXPECT_TRUE(settings.contains(key)) << key.toStdString();
        EXPECT_FALSE(settings.boolValue(key, true)) << key.toStdString();
    }
    EXPECT_FALSE(manager->shortcuts().shortcutConflict());
    EXPECT_FALSE(manager->shortcuts().plainTextShortcutConflict());
    EXPECT_TRUE(shortcuts.popupConflictNote()->isHidden());
    EXPECT_TRUE(shortcuts.plainTextConflictNote()->isHidden());
    EXPECT_EQ(shortcuts.popupRecorder()->shortcut(), ClipboardShortcuts::defaultShortcut);
    EXPECT_EQ(shortcuts.plainTextRecorder()->shortcut(), ClipboardShortcuts::defaultPlainTextShortcut);
    EXPECT_EQ(ClipboardShortcuts::defaultShortcut.displayString().join(u'+'), QStringLiteral("Super+V"));
    EXPECT_EQ(ClipboardShortcuts::defaultPlainTextShortcut.displayString().join(u'+'), QStringLiteral("Alt+Shift+V"));
}

} // namespace ClipboardOnDesktopTestFile
