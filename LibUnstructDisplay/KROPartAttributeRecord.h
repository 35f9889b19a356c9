#pragma once

// KRPartAttributeRecord: the back pointer that the four sub-records of a
// part's display attributes (general attributes, material, texture, fringe
// settings) share, and their setter rule: compare, store a different value,
// then report the field's change code through the containing record to its
// frame set. A sub-record without a container (a feature's standalone
// texture settings) reports nothing. The pointer belongs to the object, not
// to its value: copies never take it.

class KRFrameSetPartAttributes;

// Passes the code to the frame set that owns the record; nothing for a null
// record or one without owner (KROFrameSetPartAttributes.cpp).
void KRReportPartAttributeChange(KRFrameSetPartAttributes* pContainer, int iCode);

class KRPartAttributeRecord
{
public:
    KRFrameSetPartAttributes* GetContainer() const { return m_pContainer; }
    void SetContainer(KRFrameSetPartAttributes* pContainer) { m_pContainer = pContainer; }

protected:
    KRPartAttributeRecord() : m_pContainer(nullptr) {}
    KRPartAttributeRecord(const KRPartAttributeRecord&) : m_pContainer(nullptr) {}
    KRPartAttributeRecord& operator=(const KRPartAttributeRecord&) { return *this; }
    ~KRPartAttributeRecord() { m_pContainer = nullptr; }

    // Exact comparison; iCode < 0: a field without change code.
    template <class T>
    bool Store(T& field, const T& value, int iCode)
    {
        if (field == value)
            return false;
        field = value;
        if (iCode >= 0)
            KRReportPartAttributeChange(m_pContainer, iCode);
        return true;
    }

private:
    KRFrameSetPartAttributes* m_pContainer;
};
