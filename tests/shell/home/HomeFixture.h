#pragma once

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "support/ViewServices.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A tool that is nothing but its description.
class DescribedTool : public ToolModule {
public:
    explicit DescribedTool(ToolManifest manifest) : manifest_(std::move(manifest)) {}
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override { return std::make_unique<QWidget>(); }

private:
    ToolManifest manifest_;
};

// The twelve tools with their titles, categories and the types they accept
// (only those named in onlyIDs, when given).
void installTwelveTools(ToolRegistry& registry, const QStringList& onlyIDs = {});

// The services the home page and the chooser read, all the test's own:
// the navigation over its registry, the theme, the text lookup and the
// capture shortcuts. Files for the test go into `files`.
struct HomeFixture {
    ViewServices services;
    QTemporaryDir files;
    AppLifecyclePreferences lifecycle{services.store,
                                      LoginItem(services.dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    ScreenshotShortcutController capture{services.store};
    std::unique_ptr<AppNavigation> navigation;
    int windowOpens = 0;

    explicit HomeFixture(int feedbackClearMs = 4500) { makeNavigation(feedbackClearMs); }
    void makeNavigation(int feedbackClearMs)
    {
        navigation = std::make_unique<AppNavigation>(registry, lifecycle, feedbackClearMs);
        navigation->setWindowOpener([this] { ++windowOpens; });
    }

    QUrl png(const QString& name = QStringLiteral("shot.png")) const;
    QUrl gif(const QString& name = QStringLiteral("anim.gif")) const;
    QUrl mp4(const QString& name = QStringLiteral("clip.mp4")) const;
    QUrl wav(const QString& name = QStringLiteral("voice.wav")) const;
    QUrl pdf(const QString& name = QStringLiteral("doc.pdf")) const;
    QUrl text(const QString& name = QStringLiteral("notes.txt")) const;
    QUrl folder(const QString& name = QStringLiteral("stuff")) const;
};
