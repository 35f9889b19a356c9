#include "LegacyProperties/KROPropertyValue.h"

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlTrace.h"

#include <cstdint>
#include <cstring>

namespace {

// The item's fields at their own offsets in a zeroed buffer, so the padding
// behind the sub-item byte never carries stray stack bytes into the payload.
void PackPartItem(const KRPartItem& item, unsigned char* pubOut)
{
    std::memset(pubOut, 0, sizeof(KRPartItem));
    const unsigned char* pubBase = reinterpret_cast<const unsigned char*>(&item);
    auto put = [pubOut, pubBase](const auto& field) {
        const unsigned char* pubField = reinterpret_cast<const unsigned char*>(&field);
        std::memcpy(pubOut + (pubField - pubBase), pubField, sizeof(field));
    };
    put(item.iGeometryID);
    put(item.iID);
    put(item.iStateID);
    put(item.iModelID);
    put(item.iItemIdx);
    put(item.ucSubItemIdx);
}

// Reads the next blank-separated token of the text as a number; a missing or
// empty token gives 0. The first call starts from the beginning of the text.
float NextFloatToken(KRString& sText, bool bFirst)
{
    const KRString sToken = bFirst ? sText.GetFirstToken(L' ') : sText.GetNextToken(L' ');
    return sToken.AsFloat(0.0f);
}

int NextIntToken(KRString& sText, bool bFirst)
{
    const KRString sToken = bFirst ? sText.GetFirstToken(L' ') : sText.GetNextToken(L' ');
    return sToken.AsInt(0);
}

int ClampToByte(int iValue)
{
    return iValue < 0 ? 0 : (iValue > 255 ? 255 : iValue);
}

} // namespace

KRPropertyValue::KRPropertyValue(int iID) : m_iID(iID), m_dataType(KR_PT_UNDEFINED)
{
}

KRPropertyValue::KRPropertyValue(const KRPropertyValue& other) : m_iID(-1), m_dataType(KR_PT_UNDEFINED)
{
    *this = other;
}

KRPropertyValue::~KRPropertyValue()
{
    ReleasePointerData();
}

KRPropertyValue& KRPropertyValue::operator=(const KRPropertyValue& other)
{
    if (this == &other)
        return *this;
    // The new reference first: both values may point at the same object, and
    // giving back the old reference must not delete it on the way.
    if (other.m_dataType == KR_PT_REF_POINTER)
        KRRefCountClass::SafeAddRef(other.StoredPointer());
    ReleasePointerData();
    m_iID = other.m_iID;
    m_dataType = other.m_dataType;
    m_aubData = other.m_aubData;
    return *this;
}

bool KRPropertyValue::operator==(const KRPropertyValue& other) const
{
    const int iNumBytes = m_aubData.GetNumItems();
    if (m_iID != other.m_iID || m_dataType != other.m_dataType || iNumBytes != other.m_aubData.GetNumItems())
        return false;
    return iNumBytes == 0 || std::memcmp(m_aubData.GetDataPtr(), other.m_aubData.GetDataPtr(), iNumBytes) == 0;
}

KRRefCountClass* KRPropertyValue::StoredPointer() const
{
    KRRefCountClass* pObject = nullptr;
    if (m_aubData.GetNumItems() == static_cast<int>(sizeof(pObject)))
        std::memcpy(&pObject, m_aubData.GetDataPtr(), sizeof(pObject));
    return pObject;
}

// The stored pointer is cleared along with its reference, so that a value
// whose reference was given back never gives it back a second time (from the
// destructor or the next setter). The type stays.
void KRPropertyValue::ReleasePointerData()
{
    if (m_dataType != KR_PT_REF_POINTER)
        return;
    KRRefCountClass* pObject = StoredPointer();
    if (!pObject)
        return;
    std::memset(m_aubData.GetDataPtr(), 0, sizeof(pObject));
    KRRefCountClass::SafeRelease(pObject);
}

void KRPropertyValue::SetID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, );
    m_iID = iID;
}

bool KRPropertyValue::StorePayload(const void* pData, int iNumBytes, KRPropertyType eType)
{
    ReleasePointerData();
    m_aubData.Free();
    if (iNumBytes > 0)
    {
        m_aubData.Alloc(iNumBytes, -1, true);
        std::memcpy(m_aubData.GetDataPtr(), pData, static_cast<size_t>(iNumBytes));
    }
    m_dataType = eType;
    return true;
}

bool KRPropertyValue::SetInt(int iValue)
{
    return StorePayload(&iValue, sizeof(iValue), KR_PT_INT);
}

bool KRPropertyValue::SetFloat(float fValue)
{
    return StorePayload(&fValue, sizeof(fValue), KR_PT_FLOAT);
}

bool KRPropertyValue::SetBool(bool bValue)
{
    const unsigned char ubValue = bValue ? 1 : 0;
    return StorePayload(&ubValue, 1, KR_PT_BOOL);
}

bool KRPropertyValue::SetVector(const KRVector& vValue)
{
    return StorePayload(&vValue, sizeof(KRVector), KR_PT_VECTOR);
}

bool KRPropertyValue::SetMatrix4(const KRMatrix4& mValue)
{
    return StorePayload(&mValue, sizeof(KRMatrix4), KR_PT_MATRIX4);
}

bool KRPropertyValue::SetString(const KRString& sValue)
{
    // The characters and the terminator; the null string stores the
    // terminator alone, as the empty string does.
    const int iNumChars = sValue.Length();
    return StorePayload(~sValue, static_cast<int>(sizeof(wchar_t)) * (iNumChars + 1), KR_PT_STRING);
}

bool KRPropertyValue::SetByteColor(const KRByteColor& color)
{
    return StorePayload(&color, sizeof(KRByteColor), KR_PT_BYTE_COLOR);
}

bool KRPropertyValue::SetResultID(const KRResultID& resultID)
{
    return StorePayload(&resultID, sizeof(KRResultID), KR_PT_RESULT_ID);
}

bool KRPropertyValue::SetRGBAColor(const KRRGBAColor& color)
{
    return StorePayload(&color, sizeof(KRRGBAColor), KR_PT_RGBA_COLOR);
}

bool KRPropertyValue::SetPartItem(const KRPartItem& partItem)
{
    unsigned char aubItem[sizeof(KRPartItem)];
    PackPartItem(partItem, aubItem);
    return StorePayload(aubItem, sizeof(aubItem), KR_PT_PART_ITEM);
}

bool KRPropertyValue::SetPointer(KRRefCountClass* pObject)
{
    if (m_dataType == KR_PT_REF_POINTER && StoredPointer() == pObject)
        return true;
    StorePayload(&pObject, sizeof(pObject), KR_PT_REF_POINTER);
    KRRefCountClass::SafeAddRef(pObject);
    return true;
}

bool KRPropertyValue::SetRawData(const unsigned char* pubData, int iNumDataBytes, KRPropertyType eType)
{
    ZVL_ASSERT_RETURN(pubData, false);
    ZVL_ASSERT_RETURN(iNumDataBytes > 0, false);
    ZVL_ASSERT_RETURN(eType != KR_PT_REF_POINTER, false);
    return StorePayload(pubData, iNumDataBytes, eType);
}

const unsigned char* KRPropertyValue::GetRawData(int* piNumDataBytes) const
{
    if (piNumDataBytes)
        *piNumDataBytes = m_aubData.GetNumItems();
    return m_aubData.GetDataPtr();
}

bool KRPropertyValue::ReadPayload(void* pOut, int iNumBytes, KRPropertyType eType, const char* pszTypeCheck,
                                  const char* pszSizeCheck) const
{
    if (m_dataType != eType)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, pszTypeCheck, nullptr);
        return false;
    }
    if (m_aubData.GetNumItems() != iNumBytes)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, pszSizeCheck, nullptr);
        return false;
    }
    std::memcpy(pOut, m_aubData.GetDataPtr(), static_cast<size_t>(iNumBytes));
    return true;
}

// The getters name the checks as the engine's own scalar types (KRint, ...).
// A value of another type or size reads as the getter's default, after the
// check has reported it.
#define KR_READ_PAYLOAD(out, type, sizeName) \
    static_cast<void>(ReadPayload(&(out), sizeof(out), type, "m_dataType == " #type, \
                                  "m_aubData.GetNumItems() == sizeof(" sizeName ")"))

int KRPropertyValue::GetInt() const
{
    int iValue = 0;
    KR_READ_PAYLOAD(iValue, KR_PT_INT, "KRint");
    return iValue;
}

float KRPropertyValue::GetFloat() const
{
    float fValue = 0.0f;
    KR_READ_PAYLOAD(fValue, KR_PT_FLOAT, "KRfloat");
    return fValue;
}

bool KRPropertyValue::GetBool() const
{
    unsigned char ubValue = 0;
    KR_READ_PAYLOAD(ubValue, KR_PT_BOOL, "KRbool");
    return ubValue != 0;
}

KRVector KRPropertyValue::GetVector() const
{
    KRVector vValue(0.0, 0.0, 0.0);
    KR_READ_PAYLOAD(vValue, KR_PT_VECTOR, "KRVector");
    return vValue;
}

KRMatrix4 KRPropertyValue::GetMatrix4() const
{
    KRMatrix4 mValue(0.0);
    KR_READ_PAYLOAD(mValue, KR_PT_MATRIX4, "KRMatrix4");
    return mValue;
}

KRByteColor KRPropertyValue::GetByteColor() const
{
    KRByteColor color(0, 0, 0);
    KR_READ_PAYLOAD(color, KR_PT_BYTE_COLOR, "KRByteColor");
    return color;
}

KRResultID KRPropertyValue::GetResultID() const
{
    KRResultID resultID = KR_NO_RESULT_ID;
    KR_READ_PAYLOAD(resultID, KR_PT_RESULT_ID, "KRResultID");
    return resultID;
}

KRRefCountClass* KRPropertyValue::GetPointer() const
{
    KRRefCountClass* pObject = nullptr;
    KR_READ_PAYLOAD(pObject, KR_PT_REF_POINTER, "KRRefCountClass*");
    return pObject;
}

KRRGBAColor KRPropertyValue::GetRGBAColor() const
{
    KRRGBAColor color(0.0f, 0.0f, 0.0f, 0.0f);
    KR_READ_PAYLOAD(color, KR_PT_RGBA_COLOR, "KRRGBAColor");
    return color;
}

KRPartItem KRPropertyValue::GetPartItem() const
{
    KRPartItem item;
    KR_READ_PAYLOAD(item, KR_PT_PART_ITEM, "KRPartItem");
    return item;
}

#undef KR_READ_PAYLOAD

KRString KRPropertyValue::GetString() const
{
    if (m_dataType != KR_PT_STRING)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "m_dataType == KR_PT_STRING", nullptr);
        return KRString();
    }
    const int iNumBytes = m_aubData.GetNumItems();
    if (iNumBytes == 0)
        return KRString();
    // Up to the terminator, and never past the last whole character (raw
    // bytes may lack both).
    const int iMaxChars = iNumBytes / static_cast<int>(sizeof(wchar_t));
    const wchar_t* pszChars = reinterpret_cast<const wchar_t*>(m_aubData.GetDataPtr());
    int iLength = 0;
    while (iLength < iMaxChars && pszChars[iLength] != 0)
        ++iLength;
    KRString sValue;
    sValue.Assign(pszChars, iLength);
    return sValue;
}

KRString KRPropertyValue::GetAsString() const
{
    switch (m_dataType)
    {
    case KR_PT_UNDEFINED:
        return KRString(L"Undefined");
    case KR_PT_INT:
        return KRString::Make(GetInt());
    case KR_PT_FLOAT:
        return KRString::Make(GetFloat());
    case KR_PT_BOOL:
        return KRString(GetBool() ? L"TRUE" : L"FALSE");
    case KR_PT_VECTOR:
    {
        const KRVector v = GetVector();
        return KRString::MakeForm("%e %e %e", v.x, v.y, v.z);
    }
    case KR_PT_MATRIX4:
    {
        // Column by column, the storage order that SetFromString reads back.
        const KRMatrix4 m = GetMatrix4();
        const double* c0 = m[0];
        const double* c1 = m[1];
        const double* c2 = m[2];
        const double* c3 = m[3];
        return KRString::MakeForm("%e %e %e %e %e %e %e %e %e %e %e %e %e %e %e %e ", c0[0], c0[1], c0[2], c0[3],
                                  c1[0], c1[1], c1[2], c1[3], c2[0], c2[1], c2[2], c2[3], c3[0], c3[1], c3[2], c3[3]);
    }
    case KR_PT_STRING:
        return GetString();
    case KR_PT_BYTE_COLOR:
    {
        const KRByteColor color = GetByteColor();
        return KRString::MakeForm("%d %d %d", color.Red(), color.Green(), color.Blue());
    }
    case KR_PT_RESULT_ID:
    {
        const KRResultID resultID = GetResultID();
        return KRString::MakeForm("%d %d", resultID.iID, resultID.iSectionID);
    }
    case KR_PT_REF_POINTER:
        // The whole address: a 32-bit form would cut it on 64-bit machines.
        return KRString::MakeForm("%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetPointer())));
    case KR_PT_RAW:
        return KRString::MakeForm("Raw: %d bytes", m_aubData.GetNumItems());
    case KR_PT_RGBA_COLOR:
    {
        const KRRGBAColor color = GetRGBAColor();
        return KRString::MakeForm("%f %f  %f %f", color.r, color.g, color.b, color.a);
    }
    case KR_PT_PART_ITEM:
    {
        const KRPartItem item = GetPartItem();
        return KRString::MakeForm("%d %d %d %d %d %d", item.iID, item.iGeometryID, item.iStateID, item.iModelID,
                                  item.iItemIdx, static_cast<int>(item.ucSubItemIdx));
    }
    }
    return KRString(L"Unknown datatype");
}

// Numbers go through the string's readers, which read '.' as the decimal
// point whatever the process locale and give the default for text that does
// not convert. Multi-component values are split at single blanks; a missing
// or empty component reads as 0.
bool KRPropertyValue::SetFromString(KRString sText, KRPropertyType eType)
{
    switch (eType)
    {
    case KR_PT_UNDEFINED:
        return true;
    case KR_PT_INT:
        return SetInt(sText.AsInt(0));
    case KR_PT_FLOAT:
        return SetFloat(sText.AsFloat(0.0f));
    case KR_PT_BOOL:
        return SetBool(sText.AsBool(false));
    case KR_PT_VECTOR:
    {
        KRVector v;
        for (int i = 0; i < 3; ++i)
            v[i] = NextFloatToken(sText, i == 0);
        return SetVector(v);
    }
    case KR_PT_MATRIX4:
    {
        KRMatrix4 m(0.0);
        double* pdElements = m.GetPtr();
        for (int i = 0; i < 16; ++i)
            pdElements[i] = NextFloatToken(sText, i == 0);
        return SetMatrix4(m);
    }
    case KR_PT_STRING:
        return SetString(sText);
    case KR_PT_BYTE_COLOR:
    {
        const int iR = NextIntToken(sText, true);
        const int iG = NextIntToken(sText, false);
        const int iB = NextIntToken(sText, false);
        ZVL_ASSERT(iR >= 0 && iR <= 255);
        ZVL_ASSERT(iG >= 0 && iG <= 255);
        ZVL_ASSERT(iB >= 0 && iB <= 255);
        return SetByteColor(KRByteColor(static_cast<unsigned char>(ClampToByte(iR)),
                                        static_cast<unsigned char>(ClampToByte(iG)),
                                        static_cast<unsigned char>(ClampToByte(iB))));
    }
    case KR_PT_RESULT_ID:
    {
        const int iResultID = NextIntToken(sText, true);
        const int iSectionID = sText.GetRest().AsInt(-1);
        return SetResultID(KRResultID(iResultID, iSectionID));
    }
    case KR_PT_REF_POINTER:
        // A pointer cannot come from text: a number is kept as an int (a
        // block id in native files), anything else as its text.
        if (sText.IsNumber(false))
            return SetInt(sText.AsInt(0));
        return SetString(sText);
    case KR_PT_RAW:
        zvl::Trace::show("Property KR_PT_RAW not supported in Xml.");
        return true;
    case KR_PT_RGBA_COLOR:
    {
        float afColor[4];
        for (int i = 0; i < 4; ++i)
            afColor[i] = NextFloatToken(sText, i == 0);
        return SetRGBAColor(KRRGBAColor(afColor[0], afColor[1], afColor[2], afColor[3]));
    }
    case KR_PT_PART_ITEM:
    {
        int aiFields[6];
        for (int i = 0; i < 6; ++i)
            aiFields[i] = NextIntToken(sText, i == 0);
        // Part id, geometry id, state, model, item index, sub-item: the order
        // GetAsString writes.
        KRPartItem item(aiFields[2], aiFields[3], aiFields[1], aiFields[0], aiFields[4],
                        static_cast<unsigned char>(aiFields[5] & 0xFF));
        return SetPartItem(item);
    }
    }
    zvl::Trace::show("Unknown property type");
    return false;
}
