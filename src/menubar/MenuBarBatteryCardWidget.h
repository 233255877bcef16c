#pragma once

#include "menubar/MenuBarBatteryRenderModel.h"
#include "menubar/MenuBarCardWidget.h"

#include <array>
#include <functional>
#include <optional>

class MenuBarPillButton;

// Sizes of the battery card at a font scale.
struct BatteryCardMetrics {
    explicit BatteryCardMetrics(double scale);
    double header, reading, percentRow, bar, cell, cellTitle, alerts;
};

// The battery card of the tray panel: charge, power flow and temperature, four
// metric cells and the alert settings line, drawn from one render model. An
// update whose model key, scale and appearance are unchanged draws nothing again.
class MenuBarBatteryCardWidget : public MenuBarCardWidget {
public:
    explicit MenuBarBatteryCardWidget(QWidget* parent = nullptr);
    ~MenuBarBatteryCardWidget() override;

    using QWidget::update;
    // The host's only entry: the model, the look and what the two buttons call.
    void update(const MenuBarBatteryRenderModel& model, double fontScale, bool isDark, double preferredWidth,
                std::function<void()> onRefresh, std::function<void()> onOpenSettings);

    double intrinsicHeight() const override;
    // The model last drawn, for the hosts' tests.
    const std::optional<MenuBarBatteryRenderModel>& model() const { return model_; }

    MenuBarPillButton* refreshButton() const { return refresh_; }
    MenuBarPillButton* alertsButton() const { return alerts_; }
    // Where the charge bar's track and fill lie, empty when hidden.
    QRectF chargeTrackFrame() const;
    QRectF chargeFillFrame() const;

protected:
    bool hasModel() const override { return model_.has_value(); }
    void renderModel() override;
    void layoutContents() override;
    void paintContents(QPainter& painter) const override;
    std::vector<const MenuBarCardLabel*> toolTipLabels() const override;

private:
    struct MetricCellSlot {
        MenuBarCardLayer background;
        MenuBarCardImage icon;
        MenuBarCardLabel title = makeCardLabel(false, false, true);
        MenuBarCardLabel value = makeCardLabel(false, false, false);
        MenuBarCardLabel detail = makeCardLabel(false, false, true);
        double valueWidth = 0;
    };

    void renderDetails(const MenuBarBatteryRenderModel::DetailMetrics& details);
    void hideDetails();

    std::optional<MenuBarBatteryRenderModel> model_;
    std::function<void()> onRefresh_ = [] {};
    std::function<void()> onOpenSettings_ = [] {};

    MenuBarCardImage headerIcon_;
    MenuBarCardLabel headerTitle_ = makeCardLabel(false, false, true);
    MenuBarCardLayer stateBadge_;
    MenuBarCardLabel stateLabel_ = makeCardLabel(false, false, false);
    MenuBarPillButton* refresh_ = nullptr;
    MenuBarCardLabel readingLabel_ = makeCardLabel(false, false, true);
    MenuBarCardLabel percentLabel_ = makeCardLabel(false, false, false);
    MenuBarCardLabel powerDetailLabel_ = makeCardLabel(false, false, true);
    MenuBarCardLabel wattsLabel_ = makeCardLabel(true, false, false);
    MenuBarCardLabel dotLabel_ = makeCardLabel(false, false, false);
    MenuBarCardLabel tempLabel_ = makeCardLabel(true, false, false);
    MenuBarCardLayer barTrack_;
    MenuBarCardLayer barFill_;
    std::array<MetricCellSlot, 4> metricSlots_;
    MenuBarCardImage bellIcon_;
    MenuBarCardLabel alertsLabel_ = makeCardLabel(false, false, true);
    MenuBarPillButton* alerts_ = nullptr;

    double headerTitleW_ = 0;
    QSizeF badgeSize_;
    double percentWidth_ = 0;
    double wattsWidth_ = 0;
    double dotWidth_ = 0;
    double tempWidth_ = 0;
    bool hasTemp_ = false;
};
