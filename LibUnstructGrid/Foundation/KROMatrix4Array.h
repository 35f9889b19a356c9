#pragma once

// Array of 4x4 transformation matrices, one per part or per state. Keeps its
// own growth step on assignment; compares matrices exactly.

#include "Foundation/KROMatrix4.h"
#include "Foundation/KROTypedArray.h"

class KRMatrix4Array : public KRTypedArray<KRMatrix4>
{
    using Base = KRTypedArray<KRMatrix4>;

public:
    KRMatrix4Array() = default;
    KRMatrix4Array(const KRMatrix4Array& other) : Base() { *this = other; }
    KRMatrix4Array& operator=(const KRMatrix4Array& other)
    {
        AssignFrom(other, false);
        return *this;
    }
    ~KRMatrix4Array() override { KRMatrix4Array::Free(); }

    using Base::AddKeepNumItems;
    using Base::SetDataPtr;
    using Base::SetSharedDataPtr;
    using Base::StealData;
    void SetAllItems(KRMatrix4 const& value) { FillAllItems(value, "m_pData"); }
    // Every allocated slot, used or not, becomes the identity.
    void SetAllIdentity();
    // First item equal (exactly) to the matrix; -1 when none.
    int Find(KRMatrix4 const& m) const;
    // Raw copy into the slots from iStartDstIndex on, growing exactly as
    // needed; invalid arguments copy nothing.
    void CopyData(const KRMatrix4* pData, int iNumItems, int iStartDstIndex = 0);

private:
    // Matrices are appended only through the growing forms.
    using Base::Add;
    using Base::GetDataPtr;
};
