#pragma once

#include "platform/FloatingPanelSystem.h"
#include "support/ViewServices.h"
#include "ui/toast/StudioToastController.h"

// A toast controller over a theme and a text lookup of the test's own, with the
// window system of the platform the test runs on.
struct ToastFixture : ViewServices {
    StudioToastController controller{theme, l10n, FloatingPanelSystem::create()};
    int activations = 0;

    ToastFixture()
    {
        controller.setApplicationActivator([this] { ++activations; });
    }
};
