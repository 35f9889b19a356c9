#pragma once

// KRXmlElement: a TinyXML element with the report library's operations in
// the engine's string: typed attributes in fixed text forms, the element's
// text, integer, float and string arrays and 4x4 matrices as child elements,
// and navigation by name, index, "/"-separated path and depth-first search.
// Everything TinyXML offers on an element stays available.
//
// Every element of a tree of ours is a KRXmlElement object, never a plain
// TinyXML element cast down: parsing builds the tree with this class
// (KRXmlDocument, through the bounded parser of the framework), copies made
// by TinyXML go through Clone, which this class answers with its own type,
// and every operation here creates its elements as KRXmlElement. Navigation
// hands elements out through FromNode, which checks the type: an element
// that a caller linked in as a plain TinyXML element is passed over as none
// instead of being misused.
//
// Texts and attribute values are UTF-8 inside the tree; names are compared
// as stored bytes. Numbers are written and read in the C locale's forms
// ("%d", "%f", "%g") whatever the process locale says, so a file reads back
// the same on every machine.

#include "Foundation/KROString.h"

#include <tinyxml.h>

class KRByteColor;
class KRFloatArray;
class KRIntArray;
class KRMatrix4;
class KRStringArray;

class KRXmlElement : public TiXmlElement
{
public:
    // The name as stored bytes (ASCII or UTF-8).
    explicit KRXmlElement(const char* pszName);
    explicit KRXmlElement(const KRString& sName);
    ~KRXmlElement() override;

    // The element made for a name by parsers of our documents.
    static TiXmlElement* Create(const char* pszName);
    // The node as one of our elements; null for null, for any other kind of
    // node and for an element that is no KRXmlElement.
    static KRXmlElement* FromNode(TiXmlNode* pNode);
    static const KRXmlElement* FromNode(const TiXmlNode* pNode);

    // A deep copy made of our elements.
    TiXmlNode* Clone() const override;

    // Attribute setters: an existing attribute keeps its place.
    void AddAttributeString(const KRString& sName, const KRString& sValue);
    void AddAttributeInt(const KRString& sName, int iValue);
    // "Undefined" at 2.99e38 and above and for not-a-number, else "%f".
    void AddAttributeFloat(const KRString& sName, float fValue);
    // "Undefined" only for the largest double, else "%f".
    void AddAttributeDouble(const KRString& sName, double dValue);
    void AddAttributeBool(const KRString& sName, bool bValue);
    // "%d %d %d".
    void AddAttributeColor(const KRString& sName, const KRByteColor& color);
    void AddIDAttribute(int iID);

    // Attribute getters: the default for a missing or blank attribute, with
    // *pbFound (when given) false; see the source for what counts as found.
    KRString GetAttributeString(const KRString& sName, const KRString& sDefault, bool* pbFound = nullptr) const;
    int GetAttributeInt(const KRString& sName, int iDefault, bool* pbFound = nullptr) const;
    float GetAttributeFloat(const KRString& sName, float fDefault, bool* pbFound = nullptr) const;
    double GetAttributeDouble(const KRString& sName, double dDefault, bool* pbFound = nullptr) const;
    bool GetAttributeBool(const KRString& sName, bool bDefault, bool* pbFound = nullptr) const;
    KRByteColor GetAttributeColor(const KRString& sName, const KRByteColor& defaultColor,
                                  bool* pbFound = nullptr) const;
    // "ID" as GetAttributeInt reads it, -1 by default.
    int GetIDAttribute() const;

    // Children and text.
    KRXmlElement* AddChildElement(const KRString& sName, const KRString& sText = KRString());
    // A child built from a literal tag text such as <a:off x="0" y="0"/>;
    // null, with nothing added, for a text that makes no element.
    KRXmlElement* AddChildElementCompleteTag(const KRString& sTag, const KRString& sText = KRString());
    // Null when pBefore is null or no child of this element.
    KRXmlElement* AddChildElementBefore(KRXmlElement* pBefore, const KRString& sName,
                                        const KRString& sText = KRString());
    using TiXmlNode::SetValue;
    // Replaces the first text child's text, or appends a text child.
    bool SetValue(const KRString& sValue);
    // The first text child's text (CDATA included), empty when none.
    KRString GetValue() const;

    // Arrays: one child "Value<i>" per item.
    bool AddIntArray(const KRIntArray& aiValues);
    bool AddFloatArray(const KRFloatArray& afValues);
    bool AddStringArray(const KRStringArray& asValues);
    bool AddChildIntArray(const KRString& sName, const KRIntArray& aiValues);
    bool AddChildFloatArray(const KRString& sName, const KRFloatArray& afValues);
    bool AddChildStringArray(const KRString& sName, const KRStringArray& asValues);
    // Append one item per child element, whatever its name.
    bool GetIntArray(KRIntArray* paiValues) const;
    bool GetFloatArray(KRFloatArray* pafValues) const;
    bool GetStringArray(KRStringArray* pasStrings) const;
    // Empty the array, then read the first child of that name; false when
    // there is none.
    bool GetChildIntArray(const KRString& sName, KRIntArray* paiValues) const;
    bool GetChildFloatArray(const KRString& sName, KRFloatArray* pafValues) const;
    bool GetChildStringArray(const KRString& sName, KRStringArray* pasStrings) const;

    // Children Row1 to Row4, each "%f %f %f %f" of one row.
    bool AddMatrix(const KRMatrix4& matrix);
    bool GetMatrix(KRMatrix4* pMatrix) const;

    // Navigation; none is null.
    KRXmlElement* GetFirstChildElement();
    const KRXmlElement* GetFirstChildElement() const;
    KRXmlElement* GetFirstChildElement(const KRString& sName);
    const KRXmlElement* GetFirstChildElement(const KRString& sName) const;
    KRXmlElement* GetNextSiblingElement();
    const KRXmlElement* GetNextSiblingElement() const;
    KRXmlElement* GetNextSiblingElement(const KRString& sName);
    const KRXmlElement* GetNextSiblingElement(const KRString& sName) const;
    KRXmlElement* GetChildElement(int iIndex);
    const KRXmlElement* GetChildElement(int iIndex) const;
    KRXmlElement* GetFirstChildFromPath(KRString sPath);
    const KRXmlElement* GetFirstChildFromPath(KRString sPath) const;
    // Depth first from this element: each element's children by name
    // before its first child's subtree, a subtree before the next sibling's,
    // then this element's following siblings; never above this element's
    // level. A match equal to pStart counts as none.
    KRXmlElement* GetSubChildElement(const KRXmlElement* pStart, const KRString& sName);
    const KRXmlElement* GetSubChildElement(const KRXmlElement* pStart, const KRString& sName) const;

private:
    // The first text child, or null.
    TiXmlText* FirstText();
    const TiXmlText* FirstText() const;
    // The attribute's stored text, or null.
    const char* RawAttribute(const KRString& sName) const;
    // The attribute's text unless it is missing or blank.
    const char* FilledAttribute(const KRString& sName) const;
    template <class TArray, class FWrite>
    bool AddArrayChildren(const TArray& values, FWrite fnWrite);
};
