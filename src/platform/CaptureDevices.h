#pragma once

#include <QList>
#include <QString>

// A device a recording can open: the id it is opened by and the name shown.
struct CaptureDevice {
    QString id;
    QString name;
};

// The sound server's sources that record a voice (every source but the
// outputs' monitors): id the source's name, name its description. Asked
// within timeoutMs; none when no server answers.
QList<CaptureDevice> listMicrophones(int timeoutMs);

// The V4L2 video capture nodes: id the node's /dev/v4l/by-id name (else the
// node's path), name the driver's card name.
QList<CaptureDevice> listCameras();
