#pragma once

#include "menubar/MenuBarCardWidget.h"
#include "menubar/MenuBarRunningAppsRenderModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MenuBarPillButton;

// Sizes of the running-apps card at a font scale.
struct RunningAppsCardMetrics {
    explicit RunningAppsCardMetrics(double scale);
    double header, ramLine, gauge, pending, empty, row, footer, viewAll, hint;
};

// The running-apps card of the tray panel: the memory gauge, the applications
// with their memory and the quit actions, drawn from one render model. An update
// whose model key, scale and appearance are unchanged draws nothing again.
class MenuBarRunningAppsCardWidget : public MenuBarCardWidget {
public:
    struct Actions {
        // Quit All / Quit Others; the card itself always asks without force.
        std::function<void(MenuBarForceQuitMode, bool force)> onBatchQuit = [](MenuBarForceQuitMode, bool) {};
        std::function<void()> onCancelPendingForceQuit = [] {};
        std::function<void()> onConfirmPendingForceQuit = [] {};
        std::function<void()> onOpenManage = [] {};
        std::function<void()> onToggleExpand = [] {};
        std::function<void(const RunningAppInfo&)> onToggleProtected = [](const RunningAppInfo&) {};
        std::function<void(const RunningAppInfo&, bool force)> onQuitApp = [](const RunningAppInfo&, bool) {};
    };

    explicit MenuBarRunningAppsCardWidget(QWidget* parent = nullptr);
    ~MenuBarRunningAppsCardWidget() override;

    using QWidget::update;
    // The host's only entry: the model, the look and the actions the buttons call.
    void update(const MenuBarRunningAppsRenderModel& model, double fontScale, bool isDark, double preferredWidth,
                Actions actions);

    double intrinsicHeight() const override;
    // The model last drawn, for the hosts' tests.
    const std::optional<MenuBarRunningAppsRenderModel>& model() const { return model_; }

    // The buttons, for the hosts' tests.
    MenuBarPillButton* quitAllButton() const { return quitAll_; }
    MenuBarPillButton* manageButton() const { return manage_; }
    MenuBarPillButton* quitOthersButton() const { return quitOthers_; }
    MenuBarPillButton* expandButton() const { return expand_; }
    MenuBarPillButton* confirmForceQuitButton() const { return confirmForce_; }
    MenuBarPillButton* rowQuitButton(int row) const;
    MenuBarPillButton* rowProtectButton(int row) const;
    // Where the memory gauge fill and a row's memory fill lie, empty when hidden.
    QRectF gaugeFillFrame() const;
    QRectF rowMemoryFillFrame(int row) const;

protected:
    bool hasModel() const override { return model_.has_value(); }
    void renderModel() override;
    void layoutContents() override;
    void paintContents(QPainter& painter) const override;
    std::vector<const MenuBarCardLabel*> toolTipLabels() const override;

private:
    struct RowSlot;

    void renderRow(const MenuBarRunningAppsRenderModel::AppRowModel& row, RowSlot& slot);
    void ensureRowSlots(qsizetype count);
    double layoutRows(double t, const RunningAppsCardMetrics& m, double X);

    std::optional<MenuBarRunningAppsRenderModel> model_;
    Actions actions_;

    MenuBarCardImage headerIcon_;
    MenuBarCardLabel headerTitle_;
    MenuBarCardLayer countBadge_;
    MenuBarCardLabel countLabel_;
    MenuBarPillButton* quitAll_ = nullptr;
    MenuBarPillButton* manage_ = nullptr;
    MenuBarCardLabel ramLine_;
    MenuBarCardLabel freeLine_;
    MenuBarCardLayer pctBadge_;
    MenuBarCardLabel pctLabel_;
    MenuBarCardLayer ramTrack_;
    MenuBarCardLayer ramFill_;
    MenuBarCardLayer pendingBox_;
    MenuBarCardLabel pendingPrompt_;
    MenuBarPillButton* cancelForce_ = nullptr;
    MenuBarPillButton* confirmForce_ = nullptr;
    MenuBarCardLabel emptyLabel_;
    MenuBarPillButton* quitOthers_ = nullptr;
    MenuBarPillButton* expand_ = nullptr;
    MenuBarPillButton* viewAll_ = nullptr;
    MenuBarCardLabel optionHint_;
    std::vector<std::unique_ptr<RowSlot>> rowSlots_;

    double headerTitleW_ = 0;
    QSizeF badgeSize_;
    QSizeF ramLineSize_;
    QSizeF pctSize_;
    QSizeF freeSize_;
};
