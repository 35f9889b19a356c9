/*
 * Keeps images in an ordered list of slots and holds one counted reference for each occupied slot.
 * The lookups by id and by name are linear scans that build no index, so an image whose id or name
 * is changed from outside is still found by its current values. Adding and replacing run these
 * scans first to turn down duplicates, and take a reference only for an image that goes in. The
 * ways of removing images all pair the dropped slot with one release, and the destructor goes
 * through the same path.
 */
#include "DataModel/KROImageCollection.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "zvlAssert.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

KRImageCollection::~KRImageCollection()
{
    DeleteAllImages();
}

KRRGBImage* KRImageCollection::GetImage(int iIndex)
{
    return m_apImages.GetAt(iIndex);
}

const KRRGBImage* KRImageCollection::GetImage(int iIndex) const
{
    return m_apImages.GetAt(iIndex);
}

int KRImageCollection::GetImageIndex(int iID) const
{
    const int iNumImages = m_apImages.GetSize();
    for (int i = 0; i < iNumImages; ++i)
    {
        const KRRGBImage* pImage = m_apImages.GetAt(i);
        if (pImage && pImage->GetID() == iID)
            return i;
    }
    return -1;
}

KRRGBImage* KRImageCollection::GetImageByID(int iID)
{
    const int iIndex = GetImageIndex(iID);
    return iIndex >= 0 ? m_apImages.GetAt(iIndex) : nullptr;
}

const KRRGBImage* KRImageCollection::GetImageByID(int iID) const
{
    const int iIndex = GetImageIndex(iID);
    return iIndex >= 0 ? m_apImages.GetAt(iIndex) : nullptr;
}

int KRImageCollection::GetImageIndexByName(const KRString& sName) const
{
    const int iNumImages = m_apImages.GetSize();
    for (int i = 0; i < iNumImages; ++i)
    {
        const KRRGBImage* pImage = m_apImages.GetAt(i);
        if (pImage && pImage->GetName() == sName)
            return i;
    }
    return -1;
}

KRRGBImage* KRImageCollection::GetImageByName(const KRString& sName)
{
    const int iIndex = GetImageIndexByName(sName);
    return iIndex >= 0 ? m_apImages.GetAt(iIndex) : nullptr;
}

const KRRGBImage* KRImageCollection::GetImageByName(const KRString& sName) const
{
    const int iIndex = GetImageIndexByName(sName);
    return iIndex >= 0 ? m_apImages.GetAt(iIndex) : nullptr;
}

// Sorts the ids in use and walks up from 0 until a gap shows. Ids 0, 1, 1, 3 move the candidate to
// 1, then 2; the second 1 is below it and is passed over, and 3 is above it, so 2 is returned.
// Negative ids mean "no id" and are left out.
int KRImageCollection::GetUnusedID() const
{
    const int iNumImages = m_apImages.GetSize();
    std::vector<int> aiIDs;
    aiIDs.reserve(static_cast<size_t>(iNumImages));
    for (int i = 0; i < iNumImages; ++i)
    {
        const KRRGBImage* pImage = m_apImages.GetAt(i);
        if (pImage && pImage->GetID() >= 0)
            aiIDs.push_back(pImage->GetID());
    }
    std::sort(aiIDs.begin(), aiIDs.end());
    int iCandidate = 0;
    for (int iID : aiIDs)
    {
        if (iID > iCandidate)
            break;
        if (iID == iCandidate)
            ++iCandidate;
    }
    return iCandidate;
}

KRString KRImageCollection::GetUnusedName(const KRString& sName) const
{
    if (GetImageIndexByName(sName) < 0)
        return sName;
    // One pass over the names, then each candidate is a set lookup, so a
    // long run of taken suffixes stays linear.
    std::unordered_set<std::wstring> names;
    const int iNumImages = m_apImages.GetSize();
    for (int i = 0; i < iNumImages; ++i)
    {
        const KRRGBImage* pImage = m_apImages.GetAt(i);
        if (pImage && !pImage->GetName().IsNull())
            names.insert(~pImage->GetName());
    }
    // Joined rather than formatted, so that no name length is too long for
    // the formatting buffer.
    for (int iCounter = 2;; ++iCounter)
    {
        KRString sCandidate = sName + KRString::MakeForm("_%d", iCounter);
        if (names.find(~sCandidate) == names.end())
            return sCandidate;
    }
}

int KRImageCollection::AddImage(KRRGBImage* pImage)
{
    // The id is settled before the name because the default name is built from it, such as "ID:4"
    // for id 4. Both stay on the image even when it is then refused. Adding an image twice is
    // refused too, as its own id is found.
    ZVL_ASSERT_RETURN(pImage, -1);
    if (pImage->GetID() < 0)
        pImage->SetID(GetUnusedID());
    if (pImage->GetName().IsBlank())
        pImage->SetName(KRString::MakeForm("ID:%d", pImage->GetID()));
    if (GetImageIndex(pImage->GetID()) >= 0 || GetImageIndexByName(pImage->GetName()) >= 0)
        return -1;
    const int iIndex = m_apImages.Add(pImage);
    if (iIndex >= 0)
        KRRefCountClass::SafeAddRef(pImage);
    return iIndex;
}

void KRImageCollection::SetImage(int iIndex, KRRGBImage* pImage)
{
    ZVL_ASSERT_RETURN(pImage, );
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apImages.GetSize(), );
    KRRGBImage* pOld = m_apImages.GetAt(iIndex);
    if (pOld == pImage)
        return;
    if (pImage->GetID() < 0)
        pImage->SetID(GetUnusedID());
    // The image being replaced is still in its slot here, so its id counts as taken as well.
    if (GetImageIndex(pImage->GetID()) >= 0)
        return;
    KRRefCountClass::SafeAddRef(pImage);
    m_apImages.SetAt(iIndex, pImage);
    KRRefCountClass::SafeRelease(pOld);
}

bool KRImageCollection::SetNumImages(int iNumImages)
{
    ZVL_ASSERT_RETURN(iNumImages >= 0, false);
    const int iOldSize = m_apImages.GetSize();
    // Runs only when shrinking: going from 5 slots to 3 releases slots 3 and 4. They are nulled so
    // that no slot keeps a released pointer, whatever the resize returns.
    for (int i = iNumImages; i < iOldSize; ++i)
    {
        KRRefCountClass::SafeRelease(m_apImages.GetAt(i));
        m_apImages.SetAt(i, nullptr);
    }
    return m_apImages.SetSize(iNumImages);
}

bool KRImageCollection::DeleteImage(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_apImages.GetSize())
        return false;
    // Taken out of the list before the release, which may destroy the image.
    KRRGBImage* pImage = m_apImages.GetAt(iIndex);
    m_apImages.RemoveAt(iIndex);
    KRRefCountClass::SafeRelease(pImage);
    return true;
}

bool KRImageCollection::DeleteImageByID(int iID)
{
    // An unknown id gives index -1, which DeleteImage turns down with false.
    return DeleteImage(GetImageIndex(iID));
}

bool KRImageCollection::DeleteImagesByID(const KRIntArray* paiIDs)
{
    if (paiIDs)
    {
        const int iNumIDs = paiIDs->GetNumItems();
        // Each id is looked up afresh, since a deletion moves later images down. Unknown ids are
        // skipped, and an empty list deletes nothing, unlike null.
        for (int i = 0; i < iNumIDs; ++i)
            DeleteImageByID(paiIDs->Get(i));
        return true;
    }
    const int iNumImages = m_apImages.GetSize();
    for (int i = 0; i < iNumImages; ++i)
        KRRefCountClass::SafeRelease(m_apImages.GetAt(i));
    m_apImages.RemoveAll();
    return true;
}

void KRImageCollection::DeleteAllImages()
{
    DeleteImagesByID(nullptr);
}
