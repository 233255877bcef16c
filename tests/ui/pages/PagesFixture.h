#pragma once

#include "support/TestTools.h"
#include "framework/jobs/JobEngineFixture.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "platform/LoginItem.h"
#include "support/ViewServices.h"
#include "ui/pages/StudioPageContext.h"

#include <QWidget>

#include <list>

// A tool with a real id, an English title and a symbol.
class TitledTool : public ToolModule {
public:
    TitledTool(QString id, QString title, QString symbol)
    {
        manifest_.id = std::move(id);
        manifest_.title = std::move(title);
        manifest_.summary = QStringLiteral("Merge, split and sign PDF documents.");
        manifest_.symbol = std::move(symbol);
        dressAsShippedTool(manifest_);
    }
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override { return std::make_unique<QWidget>(); }

private:
    ToolManifest manifest_;
};

inline Artifact textOutput(const QString& text)
{
    Artifact artifact;
    artifact.kind = ArtifactKind::text;
    artifact.text = text;
    return artifact;
}

// A job engine over a test home (JobEngineFixture) and, beside it, the theme,
// text lookup, tool registry and navigation the pages read, all the test's own.
// Jobs in every state are made through the engine: work held at a gate runs
// until the test lets it go.
class PagesFixture : public JobEngineFixture, protected ViewServices {
protected:
    ToolRegistry registry;
    AppLifecyclePreferences lifecycle{store, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    std::unique_ptr<AppNavigation> navigation;
    std::list<Gate> gates;

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        registry.install(std::make_shared<TitledTool>(QStringLiteral("files.pdf-studio"),
                                                      QStringLiteral("PDF Studio"),
                                                      QStringLiteral("doc.fill")));
        registry.install(std::make_shared<TitledTool>(QStringLiteral("images.convert"),
                                                      QStringLiteral("Convert Images"),
                                                      QStringLiteral("photo.fill")));
        navigation = std::make_unique<AppNavigation>(registry, lifecycle);
        // Whatever palette an earlier test left, the pages start light.
        theme.setAppearance(AppAppearance::light);
        startEngine();
        // Tests press Show in Files themselves; nothing is revealed on its own.
        engine->setAutoRevealInFileManager(false);
    }

    void TearDown() override
    {
        // Held work must end before the engine waits for its workers.
        for (Gate& gate : gates)
            gate.open();
        for (Job* job : engine->jobs())
            finished(job);
    }

    StudioPageContext context(OutputFileCheck::Probe probe = &OutputFileCheck::fileExists)
    {
        return {theme, l10n, *engine, registry, *navigation, std::move(probe)};
    }

    // Light or dark, as the application palette would make it.
    void paint(QWidget& widget, AppAppearance appearance)
    {
        theme.setAppearance(appearance);
        widget.setPalette(theme.themePalette());
    }

    QString picture(const QString& name, const QByteArray& content = "pixels")
    {
        return home.writeFile(QStringLiteral("Pictures/") + name, content);
    }

    // A job whose work reports the progress and runs until its gate (the last
    // in `gates`) is opened, then gives the outputs.
    Job* runningJob(const QString& title, const QString& toolID, double progress = 0, QList<Artifact> outputs = {})
    {
        Gate& gate = gates.emplace_back();
        Job* job = engine->submit(title, toolID, [&gate, progress, outputs](const JobContext& context) {
            if (progress > 0)
                context.reportProgress(progress);
            gate.pass();
            return JobEngine::WorkResult(outputs);
        });
        EXPECT_TRUE(gate.waitEntered());
        EXPECT_TRUE(waitUntil([&] { return job->progress() == progress; }));
        return job;
    }

    Job* completedJob(const QString& title, const QString& toolID, QList<Artifact> outputs)
    {
        Job* job = engine->submit(title, toolID, [outputs](const JobContext&) {
            return JobEngine::WorkResult(outputs);
        });
        EXPECT_TRUE(finished(job));
        return job;
    }

    Job* failedJob(const QString& title, const QString& toolID, const QString& message)
    {
        Job* job = engine->submit(title, toolID, [message](const JobContext&) {
            return JobEngine::WorkResult(std::unexpected(JobError::systemFailure(message)));
        });
        EXPECT_TRUE(finished(job));
        return job;
    }

    Job* cancelledJob(const QString& title, const QString& toolID)
    {
        Job* job = runningJob(title, toolID);
        job->cancel();
        gates.back().open();
        EXPECT_TRUE(finished(job));
        return job;
    }

    // An output file written into Pictures.
    Artifact fileOutput(const QString& name)
    {
        Artifact artifact;
        artifact.kind = ArtifactKind::image;
        artifact.url = QUrl::fromLocalFile(picture(name));
        return artifact;
    }
};
