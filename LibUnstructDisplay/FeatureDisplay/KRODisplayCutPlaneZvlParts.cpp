// The cutting plane's builds: the render parts of its results (surfaces,
// lines, vectors, meshes, contour lines) and of its regular grid, and the
// quick updates that reuse them.

#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureStyle.h"
#include "FeatureDisplay/KRODisplayFeatureVectors.h"

#include "KROColorLegend.h"
#include "DisplayParts/KROContourLineDrawable.h"
#include "DisplayModel/KROContourLines.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "Foundation/KRORealArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "Algorithms/KROVectorGlyphs.h"
#include "DisplayModel/KROVectorSettings.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateDepth.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"
#include "zvlUniformSet.h"

#include <string>

namespace {

// Less or equal, so lines on the plane's surfaces are not hidden by them.
constexpr int kCutPlaneBuildLineDepthFunction = 3;

// For plane 3 and result 0, the prefix "Cutplane ID: " and suffix " : Surface" give "Cutplane ID:
// 3, FER: 0 : Surface".
std::string CutPlaneResultPartName(const char* pszPrefix, int iPlaneID, int iResult, const char* pszSuffix)
{
    return pszPrefix + std::to_string(iPlaneID) + ", FER: " + std::to_string(iResult) + pszSuffix;
}

// The result's placement (mirror copies) on a part of its geometry.
void CutPlaneApplyResultTransform(const KRFeatureExtractionResult& result, zvl::Part* pPart)
{
    // Without a transform the part is drawn where its vertices are, so the identity needs none.
    if (result.transformationMatrix.isIdentity())
        return;
    zvl::ref<zvl::Transform> transform(new zvl::Transform);
    transform->setLocalTransform(result.transformationMatrix);
    pPart->setTransform(transform.p());
}

// Completes an effect for lines that lie on the plane's surfaces. It changes the effect passed in
// and returns the same one, so a caller may ignore the result, as AddContourLineParts does. The
// effect should therefore not be shared with other parts.
zvl::ref<zvl::Effect> CutPlaneLineListEffect(zvl::ref<zvl::Effect> effect, zvl::UniformSet* pClipping)
{
    effect->setRenderState(new zvl::RenderStateDepth(true, kCutPlaneBuildLineDepthFunction, true));
    if (pClipping)
        effect->setUniformsFromUniformSet(*pClipping);
    return effect;
}

// The vector scale of the settings: the automatic factor when auto scaling.
double CutPlaneVectorScale(const KRVectorSettings& settings)
{
    return settings.IsAutoscalingEnabled() ? settings.GetCurrentAutoScaleFactor() : settings.GetVectorScaleFactor();
}

float CutPlaneSingle(double f)
{
    return static_cast<float>(f);
}

} // namespace

// Full rebuild: drops the old parts, caches the clipping data, makes the geometry, then assigns
// effects, source info, hints and fixed-function clipping. The later steps work on the lists and
// maps the earlier ones fill, so the order matters. It returns true on every path, also when a
// precondition fails or the plane is hidden.
bool KRDisplayCutPlane::UpdateZvlParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes, int iFrameIndex)
{
    ZVL_ASSERT_RETURN(pFrameSet, true);
    ZVL_ASSERT_RETURN(pFrameSet->GetEffectFactory(), true);

    // The lists and both maps are emptied together. The maps are keyed by result pointer, and
    // entries left behind would tie parts no longer shown to results that may have been replaced.
    m_mainParts->removeAllParts();
    m_lineParts->removeAllParts();
    m_surfaceParts.clear();
    m_linesParts.clear();
    // Recorded before the visibility test, so a hidden plane also remembers the style of its
    // latest build.
    m_iBuildDrawStyle = attributes.GetDrawStyle();
    if (!attributes.GetVisible())
        return true;

    // Has to come before the Add calls: mesh, contour, grid and vector parts copy the cached
    // uniforms into their effects while they are made.
    UpdateCachedClippingUniformSets(pFrameSet);

    KRColorLegend* pLegend = nullptr;
    if (m_computedParameters.GetMapScalarID().iID >= 0)
    {
        pLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_computedParameters.GetMapScalarID());
        ZVL_ASSERT_MSG(pLegend, "The mapped scalar of a cutting plane has no legend");
        // The surface builders below use the legend for their geometry, so a dirty one is brought
        // up to date first.
        if (pLegend && pLegend->GetDirty())
            pLegend->Generate();
    }

    // Hiding the surface also removes the surface lines, the results' vectors and the mesh.
    // Contour lines, grid vectors and grid lines do not depend on it.
    if (attributes.GetShowSurface())
    {
        AddResultSurfaceParts(pFrameSet, attributes, iFrameIndex, pLegend);
        if (KRDisplayFeatureStyle::IsMeshStyle(attributes.GetDrawStyle()))
            AddMeshParts(pFrameSet, attributes, iFrameIndex);
    }
    AddContourLineParts(pFrameSet);
    // Remembered for the fixed-function step, which must leave this part out. It stays null if no
    // grid vectors are drawn, and then nothing is skipped.
    zvl::Part* pGridVectorPart = nullptr;
    if (m_computedParameters.GetMapVectorID().iID >= 0 && m_pGrid && attributes.GetShowRegGridVectors())
        pGridVectorPart = AddRegGridVectorPart(pFrameSet, attributes, iFrameIndex);
    if (attributes.GetShowRegGridLines())
        AddGridLinesPart(pFrameSet);

    // Gives the main parts their bounding boxes in one pass, after the last of them was added. The
    // builders of m_lineParts update theirs one by one.
    m_mainParts->updateBoundingBoxesRecursive();
    UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZvlParts();
    UpdateVisualHintsInZvlParts(attributes);
    // Last, because it sets its state on the effects that UpdateZvlEffectsOnGeometry has just
    // assigned.
    UpdateFFClippingRenderState(pFrameSet, iFrameIndex, pGridVectorPart);
    return true;
}

namespace {

// The display part a result was cut from, for drawing whole element faces.
// Cuts read from files carry no source part instance id (all -1), and the
// frame's lookup lets -1 match any part: such a result would be drawn with
// another part's elements, so it has no source part here.
KRPart* CutPlaneCrinkleSourcePart(KRFrameSet* pFrameSet, int iFrameIndex, const KRFeatureExtractionResult& result)
{
    // Null tells the callers to use the plain cut geometry instead of whole elements, so a result
    // without a usable source is still drawn.
    if (!result.partInstanceID.IsValid(false, false))
        return nullptr;
    KRFrame* pFrame = pFrameSet->GetFrame(iFrameIndex);
    ZVL_ASSERT_MSG(pFrame, "A cutting plane is built for a frame that does not exist");
    KRPart* pPart = pFrame ? pFrame->GetPartByID(result.partInstanceID) : nullptr;
    ZVL_ASSERT_MSG(pPart, "The source part of a cutting-plane result is not in the frame");
    // The crinkle builders take the elements and the current nodes of the part, so a part lacking
    // either cannot serve as a source.
    if (!pPart || !pPart->GetDataPart() || !pPart->GetDataPart()->GetElements() || !pPart->GetCurrentNodes())
        return nullptr;
    return pPart;
}

} // namespace

// Makes up to three parts per result: the surface, its surface lines and its vector glyphs. The
// first two are entered in the maps and get their effects later from UpdateZvlEffectsOnGeometry.
// The glyphs are in no map, so their effect and source info are set here.
void KRDisplayCutPlane::AddResultSurfaceParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes,
                                              int iFrameIndex, KRColorLegend* pLegend)
{
    const int iID = GetID();
    const bool bVBOs = pFrameSet->GetUseVBOs();
    const KRResultID scalarID = m_computedParameters.GetMapScalarID();
    const KRResultID vectorID = m_computedParameters.GetMapVectorID();
    for (int i = 0; i < m_apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = m_apResults[i];
        if (!pResult)
            continue;
        zvl::ref<zvl::DrawableGeo> surface;
        // The style is asked for per result and not taken from the attributes directly, so results
        // of one plane may be drawn differently.
        const int iStyle = FeatureExtractionDrawStyle(*pResult);
        if (iStyle == KR_FEATURE_DS_LINE)
        {
            surface = pResult->CreateDrawStyleLinesDrawableGeo(pLegend);
        }
        else if (iStyle == KR_FEATURE_DS_OUTLINE)
        {
            surface = pResult->CreateDrawStyleOutlineDrawableGeo(pLegend);
        }
        else
        {
            // A crinkle cut shows the faces of whole elements, which needs the source part. With
            // the attribute off or no source found, the flat triangles are made instead.
            const KRPart* pSource = attributes.GetCrinkleCutSurface()
                                        ? CutPlaneCrinkleSourcePart(pFrameSet, iFrameIndex, *pResult)
                                        : nullptr;
            if (pSource)
            {
                // Stays null unless the result has scalar values, a legend exists and the frame
                // has its data state. The crinkle geometry is then made without element values.
                const KRDataPartScalarResult* pElementScalar = nullptr;
                const KRFrame* pFrame = pFrameSet->GetFrame(iFrameIndex);
                if (pResult->pDataScl && pLegend && pFrame && pFrame->GetDataState())
                    pElementScalar = pFrame->GetDataState()->GetScalarPart(pSource->GetID(), scalarID);
                surface = pResult->CreateCrinkleCutTrianglesDrawableGeo(pSource->GetDataPart()->GetElements(),
                                                                        pSource->GetCurrentNodes(), pElementScalar,
                                                                        pLegend, bVBOs);
            }
            else
            {
                surface = pResult->CreateTrianglesDrawableGeo(pLegend, bVBOs);
            }
        }
        // A builder may return no geometry. The result then has no entry in m_surfaceParts, and
        // the effect and hint steps do not meet it.
        if (surface.notNull())
        {
            zvl::ref<zvl::Part> part(new zvl::Part);
            part->setDrawable(surface.p());
            CutPlaneApplyResultTransform(*pResult, part.p());
            part->setName(CutPlaneResultPartName("Cutplane ID: ", iID, i, " : Surface"));
            m_mainParts->addPart(part.p());
            m_surfaceParts[pResult] = part;
        }

        // Made for line and outline styles too, independently of whether the surface above came
        // out empty. Its map entry is separate, so a result can have either part, both or none.
        zvl::ref<zvl::DrawableGeo> lines = pResult->CreateLinesDrawableGeo(pLegend, bVBOs);
        if (lines.notNull())
        {
            zvl::ref<zvl::Part> part(new zvl::Part);
            part->setDrawable(lines.p());
            CutPlaneApplyResultTransform(*pResult, part.p());
            part->setName(CutPlaneResultPartName("Cutplane ID: ", iID, i, " : Surface Lines"));
            m_mainParts->addPart(part.p());
            m_linesParts[pResult] = part;
        }

        // The rest of the loop body is about vectors, so a result without vector data, or a plane
        // without a mapped vector, is finished here.
        if (!attributes.GetShowVectors() || !pResult->pDataVec || vectorID.iID < 0)
            continue;
        ZVL_ASSERT_MSG(pResult->pDataVec->GetResultMapping() == KRFEM_RESMAPPING_NODES,
                       "Cutting-plane vectors are not mapped to the cut's vertices");
        const KRDisplayFeatureVectors::Glyphs glyphs =
            KRDisplayFeatureVectors::Create(pFrameSet, pResult, vectorID, pLegend);
        if (glyphs.drawable.isNull())
            continue;
        // Glyphs use the plane's own clipping set, in which its own plane is switched off. The
        // grid vectors use the other set, as their points are tested beforehand.
        zvl::ref<zvl::Effect> effect(new zvl::Effect);
        effect->setShaderProgram(glyphs.program.p());
        if (m_clippingUniformSet)
            effect->setUniformsFromUniformSet(*m_clippingUniformSet);
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(glyphs.drawable.p());
        part->setEffect(effect.p());
        part->setName(CutPlaneResultPartName("Cutplane Vector ID: ", iID, i, " : Surface"));
        // Written here because UpdateSourceInfoInZvlParts visits the two maps and m_lineParts, and
        // this part goes into m_mainParts alone.
        KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_CUTPLANE, iID, -1, pResult->partIndex, 0);
        m_mainParts->addPart(part.p());
    }
}

// Adds the line part of a mesh style for each result, either the full mesh or the outline mesh.
// The parts go into m_lineParts and get a finished effect here, since UpdateZvlEffectsOnGeometry
// does not reach that list.
void KRDisplayCutPlane::AddMeshParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes, int iFrameIndex)
{
    const bool bMesh = attributes.GetDrawStyle() == KR_FEATURE_DS_SURFACE_MESH;
    const std::string sName =
        std::string("CutPlane ") + KRDisplayFeatureStyle::MeshWord(attributes.GetDrawStyle()) + " ID: " +
        std::to_string(GetID());
    for (int i = 0; i < m_apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = m_apResults[i];
        if (!pResult)
            continue;
        zvl::ref<zvl::DrawableGeo> mesh;
        // Whole element edges apply to the full mesh on a crinkle cut. The outline mesh is taken
        // from the cut itself whatever the crinkle setting is.
        const KRPart* pSource = bMesh && attributes.GetCrinkleCutSurface()
                                    ? CutPlaneCrinkleSourcePart(pFrameSet, iFrameIndex, *pResult)
                                    : nullptr;
        if (pSource)
            mesh = pResult->CreateCrinkleCutMeshLinesDrawableGeo(pSource->GetDataPart()->GetElements(),
                                                                 pSource->GetCurrentNodes());
        else
            mesh = bMesh ? pResult->CreateMeshLinesDrawableGeo() : pResult->CreateOutlineMeshLinesDrawableGeo();
        if (mesh.isNull())
            continue;
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(mesh.p());
        // The same placement as the surface part gets, so the mesh of a mirrored copy lies on that
        // copy.
        CutPlaneApplyResultTransform(*pResult, part.p());
        // The colour is the frame set's mesh colour, not the plane's, and a new effect is created
        // per part. UpdateZvlEffectsOnGeometry offsets the surfaces underneath for these styles.
        part->setEffect(CutPlaneLineListEffect(pFrameSet->GetEffectFactory()->createNormalLines(
                                                   KRRGBColor(pFrameSet->GetAttributes().GetMeshColor()), 1),
                                               m_clippingUniformSet.p())
                            .p());
        part->setName(sName);
        part->updateBoundingBox();
        m_lineParts->addPart(part.p());
    }
}

// Adds contour lines for the results that carry contour data. It depends on the contour ID and not
// on the surface being shown, so the lines can appear alone.
void KRDisplayCutPlane::AddContourLineParts(KRFrameSet* pFrameSet)
{
    const KRResultID contourID = m_computedParameters.GetContourLinesID();
    if (contourID.iID < 0)
        return;
    for (int i = 0; i < m_apResults.GetSize(); ++i)
    {
        const KRFeatureExtractionResult* pResult = m_apResults[i];
        if (!pResult || !pResult->pDataContour)
            continue;
        KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), contourID);
        const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(contourID);
        ZVL_ASSERT_MSG(pLegend && pSettings, "The contour lines of a cutting plane have no legend or settings");
        // Leaves the method rather than the loop step: legend and settings are looked up by the
        // same ID for each result, so the next one would fail too.
        if (!pLegend || !pSettings)
            return;
        const KRContourLines& contour = pSettings->GetContourLines();
        const bool bLegendColors = contour.GetColorMode() == KR_CONTOUR_LINES_LEGEND_COLORS;
        KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
        zvl::ref<zvl::Effect> effect =
            bLegendColors ? pFactory->createScalarFringesLines(pLegend, contour.GetLineWidth())
                          : pFactory->createNormalLines(KRRGBColor(contour.GetSingleColor()), contour.GetLineWidth());
        // The returned reference is dropped on purpose, as the helper changes this very effect.
        CutPlaneLineListEffect(effect, m_clippingUniformSet.p());

        KRVectorArray aVertices;
        KRRealArray afLevels;
        KRPartContourLines::ComputeContourLinesFromFeatureExtraction(pResult, *pSettings, *pLegend, &aVertices,
                                                                     &afLevels);
        // The legend goes to the drawable only for legend colours, to match the fringe effect
        // chosen above. With a single colour it is null and the effect supplies the colour.
        zvl::ref<zvl::DrawableGeo> drawable =
            KRContourLineDrawable::Create(aVertices, afLevels, bLegendColors ? pLegend : nullptr);
        if (drawable.isNull())
            continue;
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(drawable.p());
        part->setEffect(effect.p());
        part->setName("CutPlane Contour Lines ID: " + std::to_string(GetID()) + ", FER: " + std::to_string(i));
        part->updateBoundingBox();
        m_lineParts->addPart(part.p());
    }
}

// Turns the grid's vectors into one part of arrows or simple lines. It returns the part so the
// caller can keep it out of fixed-function clipping, or null when there is nothing to draw. The
// caller has checked that m_pGrid exists and that a vector is mapped.
zvl::Part* KRDisplayCutPlane::AddRegGridVectorPart(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes,
                                                   int iFrameIndex)
{
    const KRVectorArray& aPoints = m_pGrid->GetNodes();
    const KRVectorArray* paVectors = m_pGrid->GetVectors();
    if (!paVectors || paVectors->GetNumItems() == 0 || aPoints.GetNumItems() == 0)
        return nullptr;
    const KRVectorSettings* pSettings = pFrameSet->GetVectorSettings(m_computedParameters.GetMapVectorID());
    ZVL_ASSERT_MSG(pSettings, "The mapped vector of a cutting plane has no settings");
    if (!pSettings)
        return nullptr;
    const double fScale = CutPlaneVectorScale(*pSettings);

    // A grid read from a file may hold fewer vectors or scalars than points.
    const int nPoints = std::min(aPoints.GetNumItems(), paVectors->GetNumItems());
    const KRRealArray* pafScalars = m_pGrid->GetScalars();
    const KRColorLegend* pColorLegend = nullptr;
    // Colours per arrow need both grid scalars and the legend colour mode. Otherwise colors stays
    // null and the single colour from the settings is used.
    if (pafScalars && pSettings->GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND)
    {
        KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_computedParameters.GetMapScalarID());
        ZVL_ASSERT_MSG(pLegend, "The grid vectors of a cutting plane are coloured by a scalar without legend");
        if (pLegend && pLegend->GetDirty())
            pLegend->Generate();
        pColorLegend = pLegend;
    }
    zvl::ref<zvl::Array<zvl::Vec3f>> points(new zvl::Array<zvl::Vec3f>);
    zvl::ref<zvl::Array<zvl::Vec3f>> vectors(new zvl::Array<zvl::Vec3f>);
    zvl::ref<zvl::Array<zvl::Color3f>> colors;
    points->reserve(static_cast<size_t>(nPoints));
    vectors->reserve(static_cast<size_t>(nPoints));
    if (pColorLegend)
    {
        colors = new zvl::Array<zvl::Color3f>;
        colors->reserve(static_cast<size_t>(nPoints));
    }

    const KRCutPlaneManager* pManager = pFrameSet->GetCutPlaneManager();
    const KRVector normal = m_computedParameters.GetNormal();
    const KRRealRange& visible = pSettings->GetVisibleRange();
    const KRRealRange& clamp = pSettings->GetClampRange();
    const int iID = GetID();
    // The steps follow a fixed order: drop, project, filter, clamp, scale. Moving one changes the
    // meaning of the ranges, which apply to the projected but unscaled length.
    for (int i = 0; i < nPoints; ++i)
    {
        KRVector v = paVectors->Get(i);
        // An undefined or zero vector has no direction to draw an arrow in.
        if (v.IsUndefined() || (v.x == 0.0 && v.y == 0.0 && v.z == 0.0))
            continue;
        const KRVector& point = aPoints.Get(i);
        // The base point alone decides, so an arrow that starts on the visible side is kept whole
        // even if its tip crosses a clipping plane.
        if (pManager->IsPointClipped(iFrameIndex, point, iID))
            continue;
        // A vector along the normal has no in-plane direction and stays as it is.
        if (attributes.GetProjectVectorsOnPlane())
            static_cast<void>(v.ProjectVectorOntoPlane(normal));
        // Measured after projection. The vector (3, 0, 4) on a plane with normal (0, 0, 1) becomes
        // (3, 0, 0), so its length is 3 and a visible range of 4 to 6 leaves it out, although it
        // was 5 before.
        const double fLength = v.Length();
        if (pSettings->IsFilteringEnabled() && !visible.ValueInRange(fLength))
            continue;
        // The length test guards the divisions below.
        if (pSettings->IsClampingEnabled() && fLength > 0.0)
        {
            // Clamping changes the length and keeps the direction. With a range of 2 to 10, a
            // length of 0.5 is multiplied by 4 to give 2, and a length of 20 by 0.5 to give 10.
            if (fLength < clamp.min)
                v = v * (clamp.min / fLength);
            if (fLength > clamp.max)
                v = v * (clamp.max / fLength);
        }
        // Scaled last, so the filter and clamp ranges are in the units of the result and not in
        // drawn length. A vector clamped to 10 with scale 0.1 is drawn 1 long.
        v = v * fScale;
        // Point, vector and colour are appended in the same pass, after the last skip, so that
        // equal indices belong to the same arrow.
        points->add(KRZvlConvertApi::toVec3f(point));
        vectors->add(KRZvlConvertApi::toVec3f(v));
        if (pColorLegend)
        {
            // The scalar is read at the grid index i, not at the arrow's position in the output,
            // which falls behind once a point is skipped. A point past the end of the scalars gets
            // the undefined value.
            const double fValue = i < pafScalars->GetNumItems() ? pafScalars->Get(i) : KR_UNDEFINED_REAL;
            KRByteColor color;
            pColorLegend->GetColor(pColorLegend->GetTextureLevelIndex(static_cast<float>(fValue)), &color);
            colors->add(KRZvlConvertApi::toColor3f(color));
        }
    }
    // The arrays were reserved for the full number of points and may hold fewer after the skips.
    points->squeeze();
    vectors->squeeze();
    if (colors)
        colors->squeeze();
    // If every vector was dropped, no part is made and the caller has none to exclude.
    if (points->empty())
        return nullptr;

    KRZvlShaderProgramFactory* pPrograms = pFrameSet->GetShaderProgramFactory();
    zvl::ref<zvl::ShaderProgram> program;
    zvl::ref<zvl::Drawable> drawable;
    const zvl::Color3f singleColor = KRZvlConvertApi::toColor3f(pSettings->GetColor());
    // Both branches leave a drawable and, if there is a shader program factory, the program that
    // goes with it. Without the factory the program stays null, which is the fixed-function case.
    if (pSettings->GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES)
    {
        zvl::ref<zvl::DrawableVectorsSimple> simple =
            new zvl::DrawableVectorsSimple("u_transformationMatrix", "u_color");
        simple->setVectors(points.p(), vectors.p());
        simple->setSingleColor(singleColor);
        simple->setHeadRelativeLength(CutPlaneSingle(pSettings->GetHeadRelativeLength()));
        simple->setHeadRelativeRadius(CutPlaneSingle(pSettings->GetHeadRelativeRadius()));
        simple->setLineWidth(static_cast<float>(pSettings->GetSimpleVectorLineWidth()));
        simple->setVectorType(static_cast<zvl::DrawableVectorsSimple::VectorType>(
            KRVectorGlyphs::GlyphType(pSettings->GetVectorType())));
        if (colors)
            simple->setColors(colors.p());
        // Called once the vectors, colours, sizes and type are set, so the generated geometry is
        // made from the final values.
        simple->generate();
        drawable = simple.p();
        if (pPrograms)
            program = pPrograms->gocVectorSimple();
    }
    else
    {
        zvl::ref<zvl::DrawableVectors> arrows = new zvl::DrawableVectors("u_transformationMatrix", "u_color");
        arrows->setSingleColor(singleColor);
        arrows->setVectors(points.p(), vectors.p());
        if (colors)
            arrows->setColors(colors.p());
        KRVectorGlyphs::SetArrowGlyph(arrows.p(), pSettings->GetVectorType(),
                                      CutPlaneSingle(pSettings->GetShaftRelativeRadius()),
                                      CutPlaneSingle(pSettings->GetHeadRelativeRadius()),
                                      CutPlaneSingle(pSettings->GetHeadRelativeLength()));
        drawable = arrows.p();
        if (pPrograms)
            program = pPrograms->gocVectorDrawer();
    }

    zvl::ref<zvl::Effect> effect(new zvl::Effect);
    // This set has the cutting planes switched off, because the base points were tested in the
    // loop. The plane's ordinary set would cut through arrows that the loop chose to keep.
    if (m_gridVectorClippingUniformSet)
        effect->setUniformsFromUniformSet(*m_gridVectorClippingUniformSet);
    effect->setShaderProgram(program.p());
    zvl::ref<zvl::Part> part(new zvl::Part);
    part->setDrawable(drawable.p());
    part->setEffect(effect.p());
    // The vectors come from the grid and not from one cut part, so the source part is -1.
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_CUTPLANE, iID, -1, -1, 0);
    part->setName("Cutplane RegGrid Vector ID: " + std::to_string(iID));
    // Added before UpdateZvlParts updates the bounding boxes of the main parts, so this part needs
    // no update of its own. The list also holds the part after the local reference is gone, which
    // keeps the returned pointer usable.
    m_mainParts->addPart(part.p());
    return part.p();
}

// Chooses the cheapest update that fits the task. Part settings renew effects and hints, a legend
// change renews fringe coordinates and effects where that is enough, and other tasks lead to a
// full rebuild.
void KRDisplayCutPlane::QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet,
                                    const KRCutPlaneAttributes& attributes, int iFrameIndex)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    if (task == KR_QUICK_UPDATE_PART_SETTINGS)
    {
        // Geometry and cached clipping sets from the last build are reused here, so a change that
        // alters either of them needs UpdateZvlParts instead.
        UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
        UpdateVisualHintsInZvlParts(attributes);
        return;
    }
    if (task != KR_QUICK_UPDATE_LEGEND)
    {
        UpdateZvlParts(pFrameSet, attributes, iFrameIndex);
        return;
    }

    // New legend colours: contour lines and legend-coloured vectors need new
    // geometry, and the rebuild refreshes everything else too; otherwise the
    // fringe coordinates and effects change in place.
    const KRResultID vectorID = m_computedParameters.GetMapVectorID();
    // Without a mapped vector there are no settings to ask for, and the null pointer makes the
    // colour mode test below false.
    const KRVectorSettings* pVectorSettings = vectorID.iID >= 0 ? pFrameSet->GetVectorSettings(vectorID) : nullptr;
    if (m_computedParameters.GetContourLinesID().iID >= 0 ||
        (pVectorSettings && pVectorSettings->GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND))
    {
        UpdateZvlParts(pFrameSet, attributes, iFrameIndex);
        return;
    }
    // With neither contour lines nor legend-coloured vectors, the mapped scalar's legend is the
    // one left that matters. If there is none, nothing is changed.
    if (KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_computedParameters.GetMapScalarID()))
    {
        // Generated before the coordinates are computed from it, since a dirty legend would give
        // positions for the old levels.
        if (pLegend->GetDirty())
            pLegend->Generate();
        UpdateScalarTextureCoordinates(pLegend);
        // The effects are renewed as well, because the fringe effects and the undefined colour are
        // taken from the legend when they are created.
        UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
    }
}
