#pragma once

#include "tools/metadata/MetadataAuditReport.h"

#include <QString>

// Which categories of embedded metadata the image at path carries, and how many
// items. Never throws, never writes, reads no pixels; a missing, unreadable or
// non-image file only shrinks the answer. Any thread.
MetadataAuditReport auditImageMetadata(const QString& path);
