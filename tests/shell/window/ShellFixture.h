#pragma once

#include "support/TestTools.h"
#include "ui/pages/PagesFixture.h"

#include "shell/window/StudioShellContext.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>

// A tool whose page the test can watch being made.
class ShellTool : public ToolModule {
public:
    ShellTool(QString id, ToolCategory category, QString title, QString symbol, QList<ContentType> accepts = {})
    {
        manifest_.id = std::move(id);
        manifest_.category = category;
        manifest_.title = std::move(title);
        manifest_.symbol = std::move(symbol);
        manifest_.accepts = std::move(accepts);
        dressAsShippedTool(manifest_);
    }
    const ToolManifest& manifest() const override { return manifest_; }
    std::unique_ptr<QWidget> makeMainView() const override
    {
        auto page = std::make_unique<QWidget>();
        if (onMake)
            onMake(*page);
        return page;
    }

    std::function<void(QWidget&)> onMake;

private:
    ToolManifest manifest_;
};

// The pages fixture (engine, theme, text lookup, navigation, all the test's
// own) with tools in three of the four categories, registered out of category
// order: record screen (screen), convert images and PDF studio (files, from
// the pages fixture) and the window manager (windows). Nothing is media.
class ShellFixture : public PagesFixture {
protected:
    std::shared_ptr<ShellTool> recordScreen = std::make_shared<ShellTool>(
        QStringLiteral("video.record-screen"), ToolCategory::screen, QStringLiteral("Record Screen"),
        QStringLiteral("record.circle"), QList{ContentType::image()});
    std::shared_ptr<ShellTool> windowManager = std::make_shared<ShellTool>(
        QStringLiteral("windows.window-manager"), ToolCategory::windows, QStringLiteral("Window Manager"),
        QStringLiteral("macwindow"), QList{ContentType::image()});
    int settingsOpened = 0;

    void SetUp() override
    {
        PagesFixture::SetUp();
        registry.install(windowManager);
        registry.install(recordScreen);
    }

    StudioShellContext shellContext() { return {context(), lifecycle, [this] { ++settingsOpened; }}; }

    // Widgets the shell let go of are deleted once the event that let them go
    // has finished; here, now.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
