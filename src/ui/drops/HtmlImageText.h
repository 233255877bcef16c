#pragma once

#include <QString>

#include <optional>

// Small readers for the HTML fragment a browser puts on a drag.

// "&amp;" (any case), "&#38;", "&#x26;" → "&"; then "&quot;" → '"'; then "&#39;", "&apos;" → "'".
QString decodeHTMLEntities(const QString& text);
// The value of the first `name="…"`, `name='…'` or bare `name=…` in a tag, as written.
std::optional<QString> htmlAttributeValue(const QString& name, const QString& tag);
// The address of the first candidate of a srcset value.
std::optional<QString> firstSrcsetURL(const QString& srcset);
// False for a fragment that holds only markup, comments, scripts, styles and titles.
bool htmlHasVisibleText(const QString& html);
