#pragma once

#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/images/engine/BackgroundRemoval.h"
#include "tools/images/engine/ImageOptimization.h"
#include "imaging/ImageFailures.h"

#include <QList>
#include <QUrl>



// The image quick actions: conversion, optimisation, metadata stripping,
// background removal and text recognition with copy, each run through the
// shelf's job runner.
class QuickImageActions {
public:
    explicit QuickImageActions(QuickJobRunner& jobs) : jobs_(jobs) {}

    void startImageConvertJob(ImageConversion::Format format, const QuickActionContext& context);
    void startImageOptimizeJob(ImageOptimization::Mode mode, double quality, const QuickActionContext& context);
    void startMetadataStripJob(bool videos, const QuickActionContext& context, const QList<QUrl>& imageInputs);
    void startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill fill, const QuickActionContext& context);
    void startOCRCopyJob(const QuickActionContext& context);

private:
    QuickJobRunner& jobs_;
};
