#pragma once

// Helpers that the package editor's sources share: reading a part into a
// fresh document, first children and attributes of possibly missing
// elements, the report of what a template lacks, the checked successor of
// a number read from a template, and opening a source file named by a wide
// path.

#include "impl/KROXmlDocument.h"

#include "Foundation/KROString.h"

#include <cstdio>

class XBZipArchive;

namespace oxml {

// The root of the part read into the (fresh) document; null when the part
// cannot be read or has no root.
KRXmlElement* ReadPart(XBZipArchive& archive, const KRString& sPath, KRXmlDocument& doc);
// Null for a null parent.
KRXmlElement* FirstChild(KRXmlElement* pParent, const wchar_t* pszName);
// What a template's part lacks that an operation needs ("<where> has no
// <what>", on the report's logger): template content, so a logged format
// error and never an assertion, which a host may stop on. Answers false.
bool Lacks(const KRString& sWhere, const char* pszWhat);
// Empty for a null element or a missing attribute.
KRString Attribute(const KRXmlElement* pElement, const wchar_t* pszName);
// iLargest + 1, refused at INT_MAX.
[[nodiscard]] bool NextNumber(int iLargest, int& iNext);
// "/" made the package path separator.
void ToSeparator(KRString& sPath);
// The file opened for reading bytes, or null.
std::FILE* OpenSourceFile(const KRString& sPath);

} // namespace oxml
