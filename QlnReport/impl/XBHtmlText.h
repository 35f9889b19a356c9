#pragma once

// Readers of a report page held as UTF-8, in place: a page, an element or a
// tag name is a view of its bytes, and nothing is copied to read it. Every
// pattern they look for is ASCII, and a UTF-8 byte below 0x80 is always that
// character, never part of another: what they find in the bytes is what the
// engine string's searches find in the characters, and a stretch between
// two finds holds whole characters.

#include "impl/XBHtmlDocument.h"

#include <string_view>

// The name as XBHtmlDocument::findSitName reads it from an element.
std::string_view XBHtmlSitName(std::string_view element);

// The kind as XBHtmlDocument::findSitTypeFromName reads it from a name.
XBHtmlTagType XBHtmlSitType(std::string_view name);

// The snapshot number as XBHtmlDocument::findSituationIndexFromName reads it
// from a name.
int XBHtmlSitNumber(std::string_view name);

// The bytes as the engine string (decoded, ending at a zero byte).
KRString XBHtmlEngineText(std::string_view bytes);
