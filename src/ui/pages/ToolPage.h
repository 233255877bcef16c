#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/ToolTheme.h"
#include "ui/pages/StudioPageContext.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;
class StudioPageHeader;
class ToolHeaderJobStatusPill;

// The frame of every tool page: a header with the tool's badge, title, summary
// and job status, a hairline, and a scrolling body that holds the permission
// banner's place and then the tool's own content. Follows the colour scheme,
// the font size and the language.
class ToolPage : public QWidget {
    Q_OBJECT
public:
    ToolPage(ToolManifest manifest, std::unique_ptr<QWidget> content, QWidget* parent = nullptr);
    ToolPage(ToolManifest manifest, std::unique_ptr<QWidget> content, StudioPageContext context,
             QWidget* parent = nullptr);

    const ToolManifest& manifest() const { return manifest_; }
    ToolTheme theme() const { return ToolTheme::forKey(manifest_.themeKey); }
    QWidget* content() const { return content_; }
    StudioPageHeader* header() const { return header_; }
    ToolHeaderJobStatusPill* statusPill() const { return pill_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Where the permission banner goes, above the content; empty until it exists.
    QVBoxLayout* bannerSlot() const { return bannerSlot_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();

    ToolManifest manifest_;
    StudioPageContext context_;
    StudioPageHeader* header_ = nullptr;
    ToolHeaderJobStatusPill* pill_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* bannerSlot_ = nullptr;
    QWidget* content_ = nullptr;
};
