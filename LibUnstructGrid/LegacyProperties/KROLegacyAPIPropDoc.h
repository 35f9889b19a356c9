#pragma once

// The legacy property dictionary: every built-in legacy property id with its
// token (the name under which it is written as text), its value type (taken
// from the token's type field), a default and a description (documentation
// texts no code interprets). One dictionary per process, built on the first
// call of KRAPIGetLegacyPropDocDirectory and read-only afterwards, so lookups
// need no lock.
//
// Readers of text-form legacy properties turn tokens into rows with
// GetPropertyObject; information texts turn ids back into tokens with
// GetPropertyToken.

#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

#include <memory>

// One row. Plain data.
class KRLegacyAPIPropDoc
{
public:
    int m_iID;
    KRPropertyType m_iType;
    KRString m_sToken;
    KRString m_sDefault;
    KRString m_sDescription;
    // KRCreateHashKey of the token, set when the dictionary is built.
    int m_iHashKey;
};

// Row pointers in insertion order; the array deletes no row.
class KRLegacyAPIPropDocArray : public KROArray<KRLegacyAPIPropDoc*, KRLegacyAPIPropDoc*>
{
};

class KRLegacyAPIPropDocDirectory
{
public:
    // Adds the built-in rows and sets their types and hash keys.
    KRLegacyAPIPropDocDirectory();
    ~KRLegacyAPIPropDocDirectory();

    KRLegacyAPIPropDocDirectory(const KRLegacyAPIPropDocDirectory&) = delete;
    KRLegacyAPIPropDocDirectory& operator=(const KRLegacyAPIPropDocDirectory&) = delete;

    // Appends the built-in rows, each with the type KR_PT_UNDEFINED.
    void Init();
    // Appends a row; its type and key stay as given (key 0) until
    // CreateLookupValues runs.
    void Add(int iID, KRPropertyType eType, KRString sToken, KRString sDefault, KRString sDescription);
    // Sets every row's type from its token and its hash key.
    void CreateLookupValues();

    // The first row whose token is the text (case-sensitive), or null.
    const KRLegacyAPIPropDoc* GetPropertyObject(KRString const& sToken) const;
    // The token of the first row with the id in the process-wide dictionary,
    // or "N/A".
    static KRString GetPropertyToken(int iPropertyID);
    // The token of a property class type, or "N/A".
    static KRString GetClassTypeToken(int iClassType);
    // "Int", "Float", ... ; "N/A" for undefined and unknown types.
    KRString GetPropertyTypeAsString(KRPropertyType eType) const;

    int GetNumProperties() const { return m_aProperties.GetSize(); }
    const KRLegacyAPIPropDocArray& GetProperties() const { return m_aProperties; }

private:
    struct Lookup;
    // The first row of each id and of each hash key, kept in step by Add and
    // rebuilt by CreateLookupValues.
    void NoteRow(int iRow);
    int GetFirstRowOfID(int iPropertyID) const;

    KRLegacyAPIPropDocArray m_aProperties;
    std::unique_ptr<Lookup> m_pLookup;
};

// The process-wide dictionary, built on the first call (concurrent first
// callers wait for it) and destroyed at exit; never null. Read-only.
const KRLegacyAPIPropDocDirectory* KRAPIGetLegacyPropDocDirectory();
