#pragma once

// How a data interface hands the display features that its source stores
// ready-made (cutting planes, isosurfaces, isovolumes) to the display model.
// The display model sits above the readers, so a reader sees only these
// narrow interfaces: an item entered under an ID, its request parameters
// (data model records) and the few display settings a stored item carries.
// The display layer's feature managers, which the frame set owns, implement
// the registries, and their attribute records implement the looks; the
// model hands the reader the managers of its frame set.

class KRByteColor;
class KRCutPlaneParameters;
class KRIsoSurfaceParameters;
class KRIsoVolumeParameters;
class KRRGBImage;
class KRString;

// The display settings that every kind of stored item carries.
class KRStoredFeatureLook
{
public:
    virtual void SetColor(const KRByteColor& color) = 0;
    virtual void SetOpacity(float fOpacity) = 0;
    virtual void SetSpecularIntensity(float fIntensity) = 0;
    // The draw style by its keyword.
    virtual void SetDrawStyleFromString(KRString sDrawStyle) = 0;

protected:
    ~KRStoredFeatureLook() = default;
};

class KRStoredCutPlaneLook : public KRStoredFeatureLook
{
public:
    virtual void SetShowSurface(bool bShow) = 0;
    virtual void SetUseClipping(bool bUse) = 0;
    virtual void SetShowVectors(bool bShow) = 0;
    virtual void SetShowRegGridVectors(bool bShow) = 0;
    virtual void SetShowRegGridLines(bool bShow) = 0;

protected:
    ~KRStoredCutPlaneLook() = default;
};

class KRStoredIsoSurfaceLook : public KRStoredFeatureLook
{
public:
    virtual void SetShowSurface(bool bShow) = 0;

protected:
    ~KRStoredIsoSurfaceLook() = default;
};

class KRStoredIsoVolumeLook : public KRStoredFeatureLook
{
public:
    virtual void SetShowVolume(bool bShow) = 0;
    virtual void SetTextureImage(KRRGBImage* pImage) = 0;
    virtual void SetEnvironmentMapping(bool bEnvironmentMapping) = 0;

protected:
    ~KRStoredIsoVolumeLook() = default;
};

// The items of one kind: Add enters an item under iID (-1: the next free
// one) and answers its index, -1 when the ID is refused; the index then
// reaches the item's parameters and look (null for an index outside).
template <class TParameters, class TLook>
class KRStoredFeatureRegistry
{
public:
    virtual int Add(int iID, bool bCopyActive) = 0;
    virtual TParameters* GetParameters(int iIndex) = 0;
    virtual TLook* GetAttributes(int iIndex) = 0;

protected:
    ~KRStoredFeatureRegistry() = default;
};

// Cutting planes: the registration also walks every plane already entered,
// to find the one a stored clip plane turns clipping on for.
class KRStoredCutPlaneRegistry : public KRStoredFeatureRegistry<KRCutPlaneParameters, KRStoredCutPlaneLook>
{
public:
    virtual int GetNumPlanes() const = 0;

protected:
    ~KRStoredCutPlaneRegistry() = default;
};

class KRStoredIsoSurfaceRegistry : public KRStoredFeatureRegistry<KRIsoSurfaceParameters, KRStoredIsoSurfaceLook>
{
protected:
    ~KRStoredIsoSurfaceRegistry() = default;
};

class KRStoredIsoVolumeRegistry : public KRStoredFeatureRegistry<KRIsoVolumeParameters, KRStoredIsoVolumeLook>
{
protected:
    ~KRStoredIsoVolumeRegistry() = default;
};
