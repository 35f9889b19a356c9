/*
 * Keeps the display settings of one part: four attribute groups, the part's identity and an
 * optional transformation matrix. Each group is given this object as its container, and changes
 * reported through it travel by way of SafeTriggerAttributeChangedCall to AttributeChanged of the
 * owning frame set. Generic code reaches the same settings by numeric ID through
 * ApplyPartAttribute and GetPartAttribute. Those two switches cover the same IDs and have to be
 * extended together. The matrix is owned here, and a null pointer stands for no transformation.
 */
#include "DisplayModel/KROFrameSetPartAttributes.h"

#include "DisplayModel/KROFrameSet.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROMatrix4.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "zvlAssert.h"

// The default part palette: new parts take entry (part index modulo 8).
static const KRByteColor KR_DEFAULT_PART_COLORS[8] = {
    KRByteColor(81, 134, 148), KRByteColor(212, 158, 97), KRByteColor(217, 82, 28),  KRByteColor(212, 148, 138),
    KRByteColor(115, 173, 181), KRByteColor(125, 84, 56), KRByteColor(206, 193, 55), KRByteColor(252, 209, 158)};

// Accepts a null container, and one without a frame set, because the trigger it calls tests for
// both.
void KRReportPartAttributeChange(KRFrameSetPartAttributes* pContainer, int iCode)
{
    KRFrameSetPartAttributes::SafeTriggerAttributeChangedCall(pContainer, iCode);
}

// The owner starts as null, so a change reported while the defaults are being set reaches no frame
// set.
KRFrameSetPartAttributes::KRFrameSetPartAttributes() : m_pTransformation(nullptr), m_pOwnerFrameSet(nullptr)
{
    // The groups are given this object's address, so an instance must stay where it was built; use
    // Copy to carry settings to another one.
    m_partAttributes.SetContainer(this);
    m_material.SetContainer(this);
    m_textureAttributes.SetContainer(this);
    m_scalarAttributes.SetContainer(this);
    // A virtual call from the constructor reaches this class's own version,
    // which is the one meant here.
    KRFrameSetPartAttributes::SetDefaultAttributes(-1);
}

KRFrameSetPartAttributes::~KRFrameSetPartAttributes()
{
    delete m_pTransformation;
    m_pTransformation = nullptr;
}

// Takes over the settings and the identity but not the owner, so the target goes on reporting to
// its own frame set. The matrix is duplicated, which leaves each object with its own to delete.
void KRFrameSetPartAttributes::Copy(const KRFrameSetPartAttributes& other)
{
    if (&other == this)
        return;
    m_ident = other.m_ident;
    m_partAttributes.Copy(other.m_partAttributes);
    m_material.Copy(other.m_material);
    m_textureAttributes.Copy(other.m_textureAttributes);
    m_scalarAttributes.Copy(other.m_scalarAttributes);
    if (other.m_pTransformation)
    {
        // An existing matrix is overwritten in place; a new one is allocated only if there was
        // none.
        if (!m_pTransformation)
            m_pTransformation = new KRMatrix4;
        *m_pTransformation = *other.m_pTransformation;
    }
    else
    {
        // The source has no matrix, so the target must lose its own, or it would keep a
        // transformation that the source does not have.
        delete m_pTransformation;
        m_pTransformation = nullptr;
    }
}

// Resets the four groups only: identity, owner and matrix stay as they are. The index matters just
// for the colour, and the constructor's -1 gives the first palette entry.
void KRFrameSetPartAttributes::SetDefaultAttributes(int iPartIndex)
{
    m_material.SetDefaults(KRRGBColor(GetDefaultPartColor(iPartIndex)));
    m_partAttributes.SetDefaults();
    m_textureAttributes.SetDefaults();
    m_scalarAttributes.SetDefaults();
}

KRByteColor KRFrameSetPartAttributes::GetDefaultPartColor(int iPartIndex)
{
    // Index 10 gives entry 2, colour (217, 82, 28), and -1 gives entry 0. Negative values are
    // caught first because -1 % 8 is -1 in C++, which would read before the array.
    return KR_DEFAULT_PART_COLORS[iPartIndex < 0 ? 0 : iPartIndex % 8];
}

// Null removes the transformation. Otherwise the matrix is copied, so the caller keeps its own and
// may change or delete it afterwards.
void KRFrameSetPartAttributes::SetTransformationMatrix(const KRMatrix4* pMatrix)
{
    if (!pMatrix)
    {
        delete m_pTransformation;
        m_pTransformation = nullptr;
    }
    else
    {
        if (!m_pTransformation)
            m_pTransformation = new KRMatrix4;
        *m_pTransformation = *pMatrix;
    }
    // Sent on every call, even if the matrix is the same as before. It shares its code with the
    // on/off switch for transformations, so the frame set cannot tell the two changes apart by
    // code.
    SafeTriggerAttributeChangedCall(this, KR_PB_PA_TRANSFORMATIONS);
}

// Writes the identity when no matrix is stored, so the output is usable either way; the return
// value tells whether a transformation was set.
bool KRFrameSetPartAttributes::GetTransformationMatrix(KRMatrix4* pMatrix) const
{
    ZVL_ASSERT_RETURN(pMatrix, false);
    if (!m_pTransformation)
    {
        pMatrix->LoadIdentity();
        return false;
    }
    *pMatrix = *m_pTransformation;
    return true;
}

// Being static, it can be called with a null pointer and test it before any member is touched.
// Parts not yet attached to a frame set are passed over silently.
void KRFrameSetPartAttributes::SafeTriggerAttributeChangedCall(KRFrameSetPartAttributes* pAttributes, int iCode)
{
    if (pAttributes && pAttributes->m_pOwnerFrameSet)
        pAttributes->m_pOwnerFrameSet->AttributeChanged(iCode);
}

// Returns what the setter returns, so false alone does not mean an unknown ID. A caller that has
// to tell the two apart passes pbNotFound, which is optional and is set on every path after the
// property check.
bool KRFrameSetPartAttributes::ApplyPartAttribute(const KRPropertyValue* pProperty, bool* pbNotFound)
{
    ZVL_ASSERT_RETURN(pProperty, false);
    if (pbNotFound)
        *pbNotFound = false;
    const KRPropertyValue& p = *pProperty;
    KRPartAttributes& pa = m_partAttributes;
    KRPartMaterial& mat = m_material;
    KRTextureAttributes& tex = m_textureAttributes;
    KRScalarAttributes& sca = m_scalarAttributes;
    switch (p.GetID())
    {
    case KR_PB_PA_VISIBLE: return pa.SetVisible(p.GetBool());
    // Enumerations travel as plain integers and are cast without a range check, so the sender has
    // to supply a valid value. GetPartAttribute makes the reverse cast.
    case KR_PI_PA_DRAW_STYLE: return pa.SetDrawStyle(KRDrawStyle(p.GetInt()));
    case KR_PB_PA_DISPLACEMENTS: return pa.SetDisplacements(p.GetBool());
    case KR_PB_PA_TRANSFORMATIONS: return pa.SetTransformations(p.GetBool());
    case KR_PB_PA_SMOOTH: return pa.SetSmooth(p.GetBool());
    case KR_PB_PA_MESH: return pa.SetMesh(p.GetBool());
    case KR_PB_PA_SHOW_REFERENCED_NODES_ONLY: return pa.SetShowReferencedNodesOnly(p.GetBool());
    case KR_PB_PA_OUTLINE_MESH: return pa.SetOutlineMesh(p.GetBool());
    case KR_PB_PA_OUTLINE_MESH_PART_COLOR: return pa.SetOutlineMeshPartColor(p.GetBool());
    case KR_PB_PA_TRANSPARENT: return pa.SetTransparent(p.GetBool());
    case KR_PB_PA_LIGHTING: return pa.SetLighting(p.GetBool());
    case KR_PI_PA_POINT_SIZE: return pa.SetPointSize(p.GetInt());
    case KR_PI_PA_LINE_WIDTH: return pa.SetLineWidth(p.GetInt());
    case KR_PI_PA_MESH_LINE_WIDTH: return pa.SetMeshLineWidth(p.GetInt());
    case KR_PB_PA_SHRUNKEN_ELEMENTS: return pa.SetShrunkenElements(p.GetBool());
    case KR_PF_PA_SHRINK_FACTOR: return pa.SetShrinkFactor(p.GetFloat());
    case KR_PB_PA_SHRUNKEN_INCLUDE_ALL: return pa.SetShrunkenIncludeAll(p.GetBool());
    case KR_PB_PA_EXPAND_ELEMENTS: return pa.SetExpandElements(p.GetBool());
    case KR_PB_PA_HIGHLIGH: return pa.SetHighlight(p.GetBool());
    // The value is expected in 0 to 255: the cast keeps the low eight bits, so 300 would arrive as
    // 44.
    case KR_PI_PA_ALPHA_FRONT: return mat.SetAlpha(static_cast<unsigned char>(p.GetInt()));
    case KR_PB_PA_DIFFERENT_FRONT_AND_BACK: return mat.SetDifferentFrontAndBack(p.GetBool());
    case KR_PB_PA_DRAW_FRINGE_COLORS: return sca.SetFringes(p.GetBool());
    case KR_PI_PA_FRINGES_TYPE: return sca.SetFringesType(KRFringesDisplayType(p.GetInt()));
    case KR_PB_PA_CONTOUR_LINES: return sca.SetContourLines(p.GetBool());
    case KR_PC_PA_ALL_UNDEFINED_COLOR: return sca.SetAllUndefinedColor(p.GetByteColor());
    case KR_PB_PA_DRAW_VECTORS: return pa.SetVectors(p.GetBool());
    case KR_PB_PA_BACKFACE_CULLING: return pa.SetBackfaceCulling(p.GetBool());
    case KR_PB_PA_VISUAL_PRIORITY: return pa.SetVisualPriority(p.GetFloat());
    // Colours travel as byte colours and are converted to the material's own colour type here and
    // back again in GetPartAttribute.
    case KR_PC_PA_PART_COLOR: return mat.SetColor(KRRGBColor(p.GetByteColor()));
    case KR_PC_PA_PART_COLOR_BACK: return mat.SetBackColor(KRRGBColor(p.GetByteColor()));
    case KR_PB_PA_TX_ENABLE_TM: return tex.Enable(p.GetBool());
    case KR_PB_PA_TX_ENVIRONMENTMAPPING: return tex.SetEnvironmentMapping(p.GetBool());
    case KR_PB_PA_TX_TEXTURE_DECAL: return tex.SetDecal(p.GetBool());
    case KR_PB_PA_TX_FILTER_NEAREST: return tex.SetFilterNearest(p.GetBool());
    case KR_PB_PA_TX_TEXTURE_TILE: return tex.SetTile(p.GetBool());
    case KR_PF_PA_TX_TILE_FACTOR: return tex.SetTileFactor(p.GetFloat());
    case KR_PI_PA_TX_TEXTURE_PLANE: return tex.SetPlane(KRTexturePlane(p.GetInt()));
    case KR_PB_PA_TX_KEEP_TEXTURE_ASPECT: return tex.SetKeepTextureAspect(p.GetBool());
    case KR_PV_PA_TX_TEXTURE_MODEL_SCALE: return tex.SetModelScale(p.GetVector());
    case KR_PB_PA_TX_AUTO_MODEL_SCALE: return tex.SetAutoModelScale(p.GetBool());
    case KR_PB_PA_TX_AUTO_COORD_BOX: return tex.SetAutoCoordinateBox(p.GetBool());
    case KR_PB_PA_TX_AUTO_IMAGE_SCALE: return tex.SetAutoImageScale(p.GetBool());
    case KR_PS_PA_TX_TEXTURE_IMAGE_PTR:
    {
        // Only an image is taken; another kind of object is no texture.
        KRRGBImage* pImage = dynamic_cast<KRRGBImage*>(p.GetPointer());
        // A null pointer fails this test as well, so an image cannot be removed by sending null;
        // both cases are reported as not found.
        if (pImage)
            return tex.SetImage(pImage);
        break;
    }
    default:
        break;
    }
    // Reached only for an unknown ID or an object that is not an image; every other case has
    // returned by now.
    if (pbNotFound)
        *pbNotFound = true;
    return false;
}

// The counterpart of ApplyPartAttribute: a property filled here carries both value and ID, and can
// be applied to another part as it is.
bool KRFrameSetPartAttributes::GetPartAttribute(int iID, KRPropertyValue* pProperty) const
{
    ZVL_ASSERT_RETURN(pProperty, false);
    const KRPartAttributes& pa = m_partAttributes;
    const KRPartMaterial& mat = m_material;
    const KRTextureAttributes& tex = m_textureAttributes;
    const KRScalarAttributes& sca = m_scalarAttributes;
    KRPropertyValue& p = *pProperty;
    switch (iID)
    {
    case KR_PB_PA_VISIBLE: p.SetBool(pa.GetVisible()); break;
    case KR_PI_PA_DRAW_STYLE: p.SetInt(int(pa.GetDrawStyle())); break;
    case KR_PB_PA_DISPLACEMENTS: p.SetBool(pa.GetDisplacements()); break;
    case KR_PB_PA_TRANSFORMATIONS: p.SetBool(pa.GetTransformations()); break;
    case KR_PB_PA_SMOOTH: p.SetBool(pa.GetSmooth()); break;
    case KR_PB_PA_MESH: p.SetBool(pa.GetMesh()); break;
    case KR_PB_PA_SHOW_REFERENCED_NODES_ONLY: p.SetBool(pa.GetShowReferencedNodesOnly()); break;
    case KR_PB_PA_OUTLINE_MESH: p.SetBool(pa.GetOutlineMesh()); break;
    case KR_PB_PA_OUTLINE_MESH_PART_COLOR: p.SetBool(pa.GetOutlineMeshPartColor()); break;
    case KR_PB_PA_TRANSPARENT: p.SetBool(pa.GetTransparent()); break;
    case KR_PB_PA_LIGHTING: p.SetBool(pa.GetLighting()); break;
    case KR_PI_PA_POINT_SIZE: p.SetInt(pa.GetPointSize()); break;
    case KR_PI_PA_LINE_WIDTH: p.SetInt(pa.GetLineWidth()); break;
    case KR_PI_PA_MESH_LINE_WIDTH: p.SetInt(pa.GetMeshLineWidth()); break;
    case KR_PB_PA_SHRUNKEN_ELEMENTS: p.SetBool(pa.GetShrunkenElements()); break;
    case KR_PF_PA_SHRINK_FACTOR: p.SetFloat(pa.GetShrinkFactor()); break;
    case KR_PB_PA_SHRUNKEN_INCLUDE_ALL: p.SetBool(pa.GetShrunkenIncludeAll()); break;
    case KR_PB_PA_EXPAND_ELEMENTS: p.SetBool(pa.GetExpandElements()); break;
    case KR_PB_PA_HIGHLIGH: p.SetBool(pa.GetHighlight()); break;
    case KR_PI_PA_ALPHA_FRONT: p.SetInt(int(mat.GetAlpha())); break;
    case KR_PB_PA_DIFFERENT_FRONT_AND_BACK: p.SetBool(mat.GetDifferentFrontAndBack()); break;
    case KR_PB_PA_DRAW_FRINGE_COLORS: p.SetBool(sca.GetFringes()); break;
    case KR_PI_PA_FRINGES_TYPE: p.SetInt(int(sca.GetFringesType())); break;
    case KR_PB_PA_CONTOUR_LINES: p.SetBool(sca.GetContourLines()); break;
    case KR_PC_PA_ALL_UNDEFINED_COLOR: p.SetByteColor(sca.GetAllUndefinedColor()); break;
    case KR_PB_PA_DRAW_VECTORS: p.SetBool(pa.GetVectors()); break;
    case KR_PB_PA_BACKFACE_CULLING: p.SetBool(pa.GetBackfaceCulling()); break;
    case KR_PB_PA_VISUAL_PRIORITY: p.SetFloat(pa.GetVisualPriority()); break;
    case KR_PC_PA_PART_COLOR: p.SetByteColor(KRByteColor(mat.GetColor())); break;
    case KR_PC_PA_PART_COLOR_BACK: p.SetByteColor(KRByteColor(mat.GetBackColor())); break;
    case KR_PB_PA_TX_ENABLE_TM: p.SetBool(tex.IsEnabled()); break;
    case KR_PB_PA_TX_ENVIRONMENTMAPPING: p.SetBool(tex.GetEnvironmentMapping()); break;
    case KR_PB_PA_TX_TEXTURE_DECAL: p.SetBool(tex.GetDecal()); break;
    case KR_PB_PA_TX_FILTER_NEAREST: p.SetBool(tex.GetFilterNearest()); break;
    case KR_PB_PA_TX_TEXTURE_TILE: p.SetBool(tex.GetTile()); break;
    case KR_PF_PA_TX_TILE_FACTOR: p.SetFloat(tex.GetTileFactor()); break;
    case KR_PI_PA_TX_TEXTURE_PLANE: p.SetInt(int(tex.GetPlane())); break;
    case KR_PB_PA_TX_KEEP_TEXTURE_ASPECT: p.SetBool(tex.GetKeepTextureAspect()); break;
    case KR_PV_PA_TX_TEXTURE_MODEL_SCALE: p.SetVector(tex.GetModelScale()); break;
    case KR_PB_PA_TX_AUTO_MODEL_SCALE: p.SetBool(tex.GetAutoModelScale()); break;
    case KR_PB_PA_TX_AUTO_COORD_BOX: p.SetBool(tex.GetAutoCoordinateBox()); break;
    case KR_PB_PA_TX_AUTO_IMAGE_SCALE: p.SetBool(tex.GetAutoImageScale()); break;
    // The property takes a non-const pointer, hence the cast. It refers to the image the texture
    // settings use, not to a duplicate, so changes made through it would show up in this part too.
    case KR_PS_PA_TX_TEXTURE_IMAGE_PTR: p.SetPointer(const_cast<KRRGBImage*>(tex.GetImage())); break;
    default:
        // An unknown ID leaves the caller's property exactly as it was, including its old ID.
        return false;
    }
    // Set in one place after the switch, so a new case needs to store only its value and break.
    p.SetID(iID);
    return true;
}
