#pragma once

// KRKRFxLegacyProperties: the reader of the legacy per-case property file of
// older KRFx cases. The file is one XML document, root
// "KRPropertyGroupAPICollection", with one "KRPropertyGroupAPI" element per
// legacy property group (class type, ID, optional "Contextlist", "Property"
// children with a dictionary token or a user property number as "ID" and the
// value as text). The reader turns it into one level of child groups below the
// caller's case group. Stateless; the file is only read, never written.
//
// The file is untrusted: a group without a usable ID or class type is
// skipped, and a context list of another length than the class's is ignored,
// both silently, as unknown properties are.

namespace zvl {
class String;
class XmlDocument;
class XmlElement;
} // namespace zvl

class KRLegacyPropertyGroupAPI;

class KRKRFxLegacyProperties
{
public:
    // Replaces the contents of the case group (id 1, class type
    // KR_CT_VIEW_CASE) with the groups of the document. False only for a null
    // case group.
    [[nodiscard]] bool CreateProperties(const zvl::XmlDocument& doc, KRLegacyPropertyGroupAPI* pViewCaseGroup);
    // The class type of a class type name ("KR_CT_SCALAR_SETTINGS": 108), or
    // the text read as a decimal integer (0 when it is none).
    static int GetClassTypeFromString(const zvl::String& sClassType);
    // Appends the values of the element's "Property" children to the group;
    // false when a value cannot be added (the rest is then not read).
    [[nodiscard]] bool GetPropertyGroup(const zvl::XmlElement* pGroupElement, KRLegacyPropertyGroupAPI* pGroup) const;
};
