#pragma once

#include <QWidget>

#include <memory>

// The Video Studio page the Studio shows: the shared tool page around
// VideoToolView over the process's one converter store.
std::unique_ptr<QWidget> makeVideoToolPage();
