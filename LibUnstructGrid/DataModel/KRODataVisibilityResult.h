#pragma once

// Visibility results: KRDataPartVisibilityResult holds one byte per element
// of one part, in element order (1 visible; the display model hides an
// element whose byte is anything else). KRDataVisibilityResult is one
// visibility result of a FEM model: one slot per part of the model's
// geometry. Nothing here compares the byte count with the part's elements:
// readers of the bytes check their indices.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KROTemplateArray.h"

class KRUbyteArray;

class KRDataPartVisibilityResult : public KRRefCountClass
{
public:
    KRDataPartVisibilityResult();
    ~KRDataPartVisibilityResult() override;

    KRDataPartVisibilityResult(const KRDataPartVisibilityResult&) = delete;
    KRDataPartVisibilityResult& operator=(const KRDataPartVisibilityResult&) = delete;

    KRUbyteArray* GetVisibility() { return m_paubVisibility; }
    const KRUbyteArray* GetVisibility() const { return m_paubVisibility; }
    // Takes the array (the old one is deleted); null empties the bytes.
    void SetVisibility(KRUbyteArray* paubVisibility);

private:
    KRUbyteArray* m_paubVisibility;
};

class KRDataPartVisibilityResultPtrArray
    : public KROArray<KRDataPartVisibilityResult*, KRDataPartVisibilityResult*>
{
};

class KRDataVisibilityResult : public KRRefCountClass,
                               public KRDataPartSlots<KRDataPartVisibilityResult, KRDataPartVisibilityResultPtrArray>
{
public:
    KRDataVisibilityResult() = default;
    ~KRDataVisibilityResult() override = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

private:
    int m_iID = -1;
};

class KRDataVisibilityResultPtrArray : public KROArray<KRDataVisibilityResult*, KRDataVisibilityResult*>
{
};
