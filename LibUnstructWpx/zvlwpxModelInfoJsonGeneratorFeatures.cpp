/*
 * Four const methods each turn one kind of feature into two JSON arrays, one with its data and one
 * with its look. Both grow side by side in separate strings, and the result is the data array
 * followed by the look array, so element k of either describes the same feature. Planes,
 * isosurfaces and isovolumes share the small helpers below for separators, colours and result ids,
 * while the particle traces write their own punctuation. The first three texts end with a comma
 * and need another member after them; the particle-trace text ends without one and has to come
 * last in its object.
 */
#include "zvlwpxModelInfoJsonGenerator.h"

// The second half of the model description: per visible cutting plane,
// isosurface and isovolume one information and one appearance element (in
// manager order), then every particle-trace group with its seed points and
// look. A plane's position among the clipping planes is counted once for
// all planes, not by a walk per plane.

#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "FeatureDisplay/KROVizPTHelpers.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KROColorLegend.h"

#include <unordered_map>

namespace zvlwpx {

namespace {

// Gives the bare JSON literals true and false; the templates put no quotes around them.
zvl::String featureBool(bool value)
{
    return zvl::String(value ? "true" : "false");
}

// The general list rule: elements opened by "    {", later ones after a
// comma and a line break, closed by "    }" without a line break; the list
// ends with a line break and the closing bracket line.
class FeatureJsonList
{
public:
    // The array header is written on construction, so the order in which lists are created is the
    // order of their headers when two share a string. The list keeps only the pointer: the string
    // has to outlive it, and callers append an element's fields to that same string between
    // beginElement and endElement.
    FeatureJsonList(zvl::String* json, const char* name) : m_json(json), m_first(true)
    {
        *m_json += zvl::String("  \"%1\": [\n").arg(zvl::String(name));
    }
    // The separator is written in front of an element, not behind it, because a caller that skips
    // invisible features cannot know whether another one will follow.
    void beginElement()
    {
        *m_json += zvl::String(m_first ? "    {\n" : ",\n    {\n");
        m_first = false;
    }
    void endElement() { *m_json += zvl::String("    }"); }
    // An empty list comes out as the opening line, a blank line and the closing bracket, which is
    // still valid JSON. The trailing comma requires a further member after the array.
    void close() { *m_json += zvl::String("\n  ],\n"); }

private:
    zvl::String* m_json;
    bool m_first;
};

// Maps byte channels to the range 0 to 1: 255 becomes 1, 51 becomes 0.2 and 128 becomes 0.501961.
// The line ends with a comma, so it cannot be the last field of an element.
zvl::String featureColorLine(const KRByteColor& color)
{
    return zvl::String("      \"color\": {\"r\": %1, \"g\": %2, \"b\": %3},\n")
            .arg(ModelInfoJsonGenerator::realText(color.r / 255.0f))
            .arg(ModelInfoJsonGenerator::realText(color.g / 255.0f))
            .arg(ModelInfoJsonGenerator::realText(color.b / 255.0f));
}

// The third line has no comma, so these ids have to be the last fields of their element.
void appendMappedResultIDs(zvl::String* json, int scalarID, int vectorID, int contourLinesID)
{
    *json += zvl::String("      \"mapScalarResultId\": %1,\n").arg(scalarID);
    *json += zvl::String("      \"mapVectorResultId\": %1,\n").arg(vectorID);
    *json += zvl::String("      \"mapContourLinesResultId\": %1\n").arg(contourLinesID);
}

// The colour, opacity and lighting of an isosurface or an isovolume.
void appendIsoAppearance(FeatureJsonList* list, zvl::String* json, const KRByteColor& color, float opacity)
{
    // Opacity closes the element and carries no comma; a new field belongs before it.
    list->beginElement();
    *json += zvl::String("      \"lighting\": true,\n");
    *json += featureColorLine(color);
    *json += zvl::String("      \"opacity\": %1\n").arg(ModelInfoJsonGenerator::realText(opacity));
    list->endElement();
}

} // namespace

// Works in two passes: the first numbers the clipping planes over all planes, the second writes
// the visible ones. Without a manager the count is 0, so the pointer is not used and both arrays
// are written empty.
zvl::String ModelInfoJsonGenerator::cuttingPlanesJson() const
{
    const KRCutPlaneManager* manager = m_frameSet.GetCutPlaneManager();
    const int count = manager ? manager->GetNumPlanes() : 0;
    // The clipping-plane position of each plane id: the clipping planes
    // before the first plane of that id, visible or not.
    std::unordered_map<int, int> clipOrdinalByID;
    int clipping = 0;
    for (int j = 0; j < count; ++j)
    {
        // The entry is made before this plane is counted, so it holds only the clipping planes
        // ahead of it. With ids 10 (clipping), 11 (not clipping) and 12 (clipping) the map gets 10
        // to 0, 11 to 1 and 12 to 1, and the total ends at 2. For a repeated id emplace keeps the
        // first entry.
        clipOrdinalByID.emplace(manager->GetID(j), clipping);
        const KRCutPlaneAttributes* attributes = manager->GetAttributes(j);
        if (attributes && attributes->GetUseClipping()) ++clipping;
    }

    zvl::String info;
    zvl::String look;
    FeatureJsonList infoList(&info, "cuttingPlaneInfoArr");
    FeatureJsonList lookList(&look, "cuttingPlaneAppearanceArr");
    for (int i = 0; i < count; ++i)
    {
        const KRCutPlaneAttributes* attributes = manager->GetAttributes(i);
        const KRCutPlaneParameters* parameters = manager->GetParameters(i);
        // The skip comes before either string is touched; skipping between the two would shift one
        // array against the other.
        if (!attributes || !parameters || !attributes->GetVisible()) continue;

        const KRVector& normal = parameters->GetNormal();
        infoList.beginElement();
        info += zvl::String("      \"planeNormal\": { \"x\": %1, \"y\": %2, \"z\": %3 },\n")
                        .arg(realText(normal.x))
                        .arg(realText(normal.y))
                        .arg(realText(normal.z));
        appendMappedResultIDs(&info, parameters->GetMapScalarID().iID, parameters->GetMapVectorID().iID,
                              parameters->GetContourLinesID().iID);
        infoList.endElement();

        KRByteColor color = attributes->GetColor();
        const int mapScalarID = parameters->GetMapScalarID().iID;
        // A plane with a mapped scalar takes the undefined colour of that result's legend. Its own
        // colour stays when the id is negative or no legend is found.
        if (mapScalarID >= 0)
        {
            if (const KRColorLegend* legend = m_frameSet.GetColorLegend(KRLegendType(0), KRResultID(mapScalarID, -1)))
                color = legend->GetUndefinedColor();
        }
        // The index counts clipping planes, hidden ones included, so it is not a position in the
        // arrays written here. A plane that does not clip gets -1. An id missing from the map gets
        // the total, one past the last clipping plane.
        int disableClippingAgainst = -1;
        if (attributes->GetUseClipping())
        {
            const auto found = clipOrdinalByID.find(parameters->GetID());
            disableClippingAgainst = found == clipOrdinalByID.end() ? clipping : found->second;
        }
        lookList.beginElement();
        look += zvl::String("      \"lighting\": true,\n");
        look += featureColorLine(color);
        look += zvl::String("      \"useSourcePartColor\": %1,\n").arg(featureBool(attributes->GetUseSourcePartColor()));
        look += zvl::String("      \"opacity\": %1,\n").arg(realText(attributes->GetOpacity()));
        look += zvl::String("      \"disableClippingAgainstPlaneIndex\": %1\n").arg(disableClippingAgainst);
        lookList.endElement();
    }
    infoList.close();
    lookList.close();
    return info + look;
}

zvl::String ModelInfoJsonGenerator::isosurfacesJson() const
{
    const KRIsoSurfaceManager* manager = m_frameSet.GetIsoSurfaceManager();
    const int count = manager ? manager->GetNumSurfaces() : 0;
    zvl::String info;
    zvl::String look;
    FeatureJsonList infoList(&info, "isosurfaceInfoArr");
    FeatureJsonList lookList(&look, "isosurfaceAppearanceArr");
    for (int i = 0; i < count; ++i)
    {
        const KRIsoSurfaceAttributes* attributes = manager->GetAttributes(i);
        const KRIsoSurfaceParameters* parameters = manager->GetParameters(i);
        // As with the planes, one test decides for both arrays, so they stay the same length.
        if (!attributes || !parameters || !attributes->GetVisible()) continue;
        infoList.beginElement();
        info += zvl::String("      \"isoValue\": %1,\n").arg(realText(parameters->GetIsoScalarValue()));
        appendMappedResultIDs(&info, parameters->GetMapScalarID().iID, parameters->GetMapVectorID().iID,
                              parameters->GetContourLinesID().iID);
        infoList.endElement();
        appendIsoAppearance(&lookList, &look, attributes->GetColor(), attributes->GetOpacity());
    }
    infoList.close();
    lookList.close();
    return info + look;
}

zvl::String ModelInfoJsonGenerator::isovolumesJson() const
{
    const KRIsoVolumeManager* manager = m_frameSet.GetIsoVolumeManager();
    const int count = manager ? manager->GetNumVolumes() : 0;
    zvl::String info;
    zvl::String look;
    FeatureJsonList infoList(&info, "isovolumeInfoArr");
    FeatureJsonList lookList(&look, "isovolumeAppearanceArr");
    for (int i = 0; i < count; ++i)
    {
        const KRIsoVolumeAttributes* attributes = manager->GetAttributes(i);
        const KRIsoVolumeParameters* parameters = manager->GetParameters(i);
        if (!attributes || !parameters || !attributes->GetVisible()) continue;
        infoList.beginElement();
        info += zvl::String("      \"minimumIsoValue\": %1,\n").arg(realText(parameters->GetMinIsoScalarValue()));
        info += zvl::String("      \"maximumIsoValue\": %1,\n").arg(realText(parameters->GetMaxIsoScalarValue()));
        // Isovolumes carry no contour lines.
        appendMappedResultIDs(&info, parameters->GetMapScalarID().iID, parameters->GetMapVectorID().iID, -1);
        infoList.endElement();
        appendIsoAppearance(&lookList, &look, attributes->GetColor(), attributes->GetOpacity());
    }
    infoList.close();
    lookList.close();
    return info + look;
}

// Unlike the other features, no group is skipped: a null group still yields an element with
// default values, so array positions equal the manager's group indices.
zvl::String ModelInfoJsonGenerator::particleTraceInfoAndAppearanceJson() const
{
    const KRParticleTraceManager* manager = m_frameSet.GetParticleTraceManager();
    const int count = manager ? manager->GetNumGroups() : 0;
    zvl::String info("  \"particleTraceGroupInfoArr\": [\n");
    zvl::String look("  \"particleTraceGroupAppearanceArr\": [\n");
    for (int g = 0; g < count; ++g)
    {
        const KRParticleTraceGroup* group = manager->GetGroup(g);
        // Testing for the last index is enough to place the commas only because every group writes
        // an element; skipping one would need the separator scheme of FeatureJsonList.
        const bool last = g + 1 == count;
        info += zvl::String("    {\n");
        info += zvl::String("      \"seedPointArr\": [\n");
        if (group)
        {
            const KRVectorArray& seeds = group->GetSeedPoints();
            for (int s = 0; s < seeds.GetNumItems(); ++s)
            {
                // The last seed point drops its comma. A group without seeds leaves an empty
                // array.
                info += zvl::String(s + 1 < seeds.GetNumItems() ? "        { \"x\": %1, \"y\": %2, \"z\": %3 },\n"
                                                            : "        { \"x\": %1, \"y\": %2, \"z\": %3 }\n")
                                .arg(realText(seeds[s].x))
                                .arg(realText(seeds[s].y))
                                .arg(realText(seeds[s].z));
            }
        }
        info += zvl::String("      ],\n");
        info += zvl::String("      \"vectorResultId\": %1,\n").arg(group ? group->GetVectorID().iID : -1);
        info += zvl::String("      \"mapScalarResultId\": %1\n").arg(group ? group->GetMapScalarID().iID : -1);
        info += zvl::String(last ? "    }\n" : "    },\n");

        // Held by value, so a null group can fall back to default attributes and the lines below
        // need no further null checks.
        const KRParticleTraceAttributes attributes = group ? group->GetAttributes() : KRParticleTraceAttributes();
        // The enum's integer value goes into the document unchanged, so renumbering the draw types
        // would change what a viewer reads.
        const int drawType = static_cast<int>(attributes.GetDrawType());
        // The viewer draws cylinders, spheres and comets; anything else as lines of cylinders.
        const int style = drawType == KR_PTDT_CYLINDERS || drawType == KR_PTDT_SPHERES || drawType == KR_PTDT_COMETS
                                  ? drawType
                                  : 1;
        const KRByteColor& color = attributes.GetColor();
        look += zvl::String("    {\n");
        look += zvl::String("      \"visualizationStyle\": %1,\n").arg(style);
        look += zvl::String("      \"color\": { \"r\":%1, \"g\": %2, \"b\": %3 },\n")
                        .arg(realText(color.r / 255.0f))
                        .arg(realText(color.g / 255.0f))
                        .arg(realText(color.b / 255.0f));
        // The radius is computed from the attributes and the frame set together, not read from a
        // stored field.
        look += zvl::String("      \"radiusWC\": %1,\n")
                        .arg(realText(KRVizPTCompute3DPrimitiveRadius(attributes, m_frameSet)));
        look += zvl::String("      \"pointSamplingNumPulses\": %1,\n").arg(realText(attributes.GetPointSamplingNumPulses()));
        look += zvl::String("      \"relativeCometLength\": %1,\n").arg(realText(attributes.GetCometLength()));
        look += zvl::String("      \"ignoreClipping\": %1\n").arg(featureBool(attributes.GetIgnoreClipping()));
        look += zvl::String(last ? "    }\n" : "    },\n");
    }
    info += zvl::String("  ],\n");
    // No comma here, since this array is the last member; the data array above keeps its comma
    // because this one follows it.
    look += zvl::String("  ]\n");
    return info + look;
}

} // namespace zvlwpx
