#pragma once

// KRPropertyValue: one typed value of a legacy visualization property, kept as
// a byte copy of the value (its payload) under a property id. Groups own lists
// of them (KRLegacyPropertyGroupAPI); several values with one id form an array.
//
// Payload layouts by type: int and float 4 bytes, bool 1 byte, KRVector 24,
// KRMatrix4 128, string the wide characters and a terminating zero character,
// KRByteColor 3, KRResultID 8, object pointer 8, raw any number of bytes,
// KRRGBAColor 16, KRPartItem 24 (padding bytes zero, so equal items compare
// equal byte by byte).
//
// A pointer value holds exactly one reference to its object: taken when the
// pointer is stored or copied, given back when the payload is replaced or the
// value dies.
//
// Text: GetAsString writes a value for information displays; SetFromString
// reads legacy property text, numbers always with '.' as the decimal point.
// Text never makes a value read outside its payload: unreadable numbers take
// defaults, and getters that fail their checks return a default value.

#include "Foundation/KROUbyteArray.h"

class KRByteColor;
class KRMatrix4;
class KRPartItem;
class KRRefCountClass;
class KRResultID;
class KRRGBAColor;
class KRString;
class KRVector;

enum KRPropertyType : int
{
    KR_PT_UNDEFINED = 0,
    KR_PT_INT = 1,
    KR_PT_FLOAT = 2,
    KR_PT_BOOL = 3,
    KR_PT_VECTOR = 4,
    KR_PT_MATRIX4 = 5,
    KR_PT_STRING = 6,
    KR_PT_BYTE_COLOR = 7,
    KR_PT_RESULT_ID = 8,
    KR_PT_REF_POINTER = 9,
    KR_PT_RAW = 10,
    KR_PT_RGBA_COLOR = 11,
    KR_PT_PART_ITEM = 12
};

class KRPropertyValue
{
public:
    // Any id, -1 included; the value starts undefined with no payload.
    explicit KRPropertyValue(int iID);
    // The copy takes its own reference to a pointed-to object.
    KRPropertyValue(const KRPropertyValue& other);
    virtual ~KRPropertyValue();

    KRPropertyValue& operator=(const KRPropertyValue& other);
    // Id, type and every payload byte.
    bool operator==(const KRPropertyValue& other) const;
    bool operator!=(const KRPropertyValue& other) const { return !(*this == other); }

    // Gives back the reference of a pointer value; the payload stays.
    void ReleasePointerData();

    // Ids below 0 are refused.
    void SetID(int iID);
    int GetID() const { return m_iID; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }
    KRPropertyType GetPropertyType() const { return m_dataType; }
    int GetNumDataBytes() const { return m_aubData.GetNumItems(); }

    // Each replaces the payload and the type.
    bool SetInt(int iValue);
    bool SetFloat(float fValue);
    bool SetBool(bool bValue);
    bool SetVector(const KRVector& vValue);
    bool SetMatrix4(const KRMatrix4& mValue);
    bool SetString(const KRString& sValue);
    bool SetByteColor(const KRByteColor& color);
    bool SetResultID(const KRResultID& resultID);
    bool SetRGBAColor(const KRRGBAColor& color);
    bool SetPartItem(const KRPartItem& partItem);
    // Storing the pointer already held changes nothing.
    bool SetPointer(KRRefCountClass* pObject);
    // A copy of the bytes under any type but KR_PT_REF_POINTER (a pointer
    // value must hold the reference it gives back, which bytes cannot carry).
    [[nodiscard]] bool SetRawData(const unsigned char* pubData, int iNumDataBytes, KRPropertyType eType);
    const unsigned char* GetRawData(int* piNumDataBytes) const;

    // Each checks the type and the payload size.
    int GetInt() const;
    float GetFloat() const;
    [[nodiscard]] bool GetBool() const;
    KRVector GetVector() const;
    KRMatrix4 GetMatrix4() const;
    // Null for an empty payload; the characters up to the zero character.
    KRString GetString() const;
    KRByteColor GetByteColor() const;
    KRResultID GetResultID() const;
    // No reference is added for the caller.
    KRRefCountClass* GetPointer() const;
    KRRGBAColor GetRGBAColor() const;
    KRPartItem GetPartItem() const;

    KRString GetAsString() const;
    // False only for a type outside 0..12.
    [[nodiscard]] bool SetFromString(KRString sText, KRPropertyType eType);

private:
    bool StorePayload(const void* pData, int iNumBytes, KRPropertyType eType);
    // Copies the payload into pOut when the type and the byte count match;
    // reports a failed check with the given texts and leaves pOut alone.
    [[nodiscard]] bool ReadPayload(void* pOut, int iNumBytes, KRPropertyType eType, const char* pszTypeCheck,
                                   const char* pszSizeCheck) const;
    KRRefCountClass* StoredPointer() const;

    int m_iID;
    KRPropertyType m_dataType;
    KRUbyteArray m_aubData;
};
