#pragma once

// KRImageCollection: a reference-counted list of images (named textures,
// logos, snapshots) with unique ids, and unique names among the images added
// with AddImage. The collection holds one reference on every image in it.
// Slots may be empty (null); lookups skip them and answer the first match in
// slot order.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROTemplateArray.h"

class KRIntArray;
class KRRGBImage;
class KRString;

// Image pointers; the array neither references nor deletes the images.
class KRRGBImagePtrArray : public KROArray<KRRGBImage*, KRRGBImage*>
{
};

class KRImageCollection : public KRRefCountClass
{
public:
    KRImageCollection() = default;
    ~KRImageCollection() override;

    KRImageCollection(const KRImageCollection&) = delete;
    KRImageCollection& operator=(const KRImageCollection&) = delete;

    int GetNumImages() const { return m_apImages.GetSize(); }
    // The image in a slot (may be null); the index is asserted.
    KRRGBImage* GetImage(int iIndex);
    const KRRGBImage* GetImage(int iIndex) const;

    // -1 or null when no image matches.
    int GetImageIndex(int iID) const;
    KRRGBImage* GetImageByID(int iID);
    const KRRGBImage* GetImageByID(int iID) const;
    // Exact, case-sensitive; a null name matches only a null name.
    int GetImageIndexByName(const KRString& sName) const;
    KRRGBImage* GetImageByName(const KRString& sName);
    const KRRGBImage* GetImageByName(const KRString& sName) const;

    // The smallest non-negative id no image has.
    int GetUnusedID() const;
    // The name itself when no image has it, else the first free of
    // name_2, name_3, ...
    KRString GetUnusedName(const KRString& sName) const;

    // Gives an image without id the smallest unused id and one with a blank
    // name "ID:<id>", then appends it; -1 (image not added) when its id or
    // name is taken.
    int AddImage(KRRGBImage* pImage);
    // Puts the image into an existing slot unless it is there already or its
    // id (given as for AddImage) is taken; names are not tested.
    void SetImage(int iIndex, KRRGBImage* pImage);
    // Releases the images of the slots cut off; new slots are empty.
    bool SetNumImages(int iNumImages);

    // False for an index outside the slots; later images move down.
    bool DeleteImage(int iIndex);
    bool DeleteImageByID(int iID);
    // The listed ids, or every image for null.
    bool DeleteImagesByID(const KRIntArray* paiIDs);
    void DeleteAllImages();

private:
    KRRGBImagePtrArray m_apImages;
};
