/*
 * Builds one JSON text describing a frame set: the caller's sizes and camera, the box, the parts,
 * the legends, the simulation, the frames and the results. createModelInfoJson calls the section
 * methods in a fixed order; the sections supply their own trailing commas, so moving a section or
 * adding one at the end means checking the commas around it. Both part lists walk the slots given
 * by visiblePartIndices, which keeps them parallel. Names and descriptions pass through
 * escapeString, and floating-point numbers through realText, before they enter the text. The two
 * look-up classes live for one pass over the parts and cache raw pointers, so the frame set and
 * its database must not change during the build.
 */
#include "zvlwpxModelInfoJsonGenerator.h"

// The document's head, the model spec, the parts, the legends, the
// simulation, the frames and the result infos; the features and the
// particle-trace groups are in ...Features.cpp.
//
// Every section appends its lines to one growing text, so the document is
// built in time linear in its length. Part indices inside their geometry
// and part names come from one id map per geometry, made once per
// document: looking each part up from the front would take time quadratic
// in the part count.
// Preconditions the frame set should meet (a FEM model for every part, a
// state info for every state, a frame per state) are asserted; when the
// assertion lets the build go on, the member that would need the missing
// object is written as -1 or left out.

#include "zvlwpxCameraSpec.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "KROLegendLevel.h"
#include "KROTextureAttributes.h"

#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlMath.h"

#include <cfloat>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace zvlwpx {

namespace {

// The bare JSON literals, without quotes; inserted as text because the templates take only text
// and numbers.
zvl::String jsonBool(bool value)
{
    return zvl::String(value ? "true" : "false");
}

// Converts first and escapes second, and adds no surrounding quotes: the templates that use the
// result carry them.
zvl::String jsonText(const KRString& text)
{
    return ModelInfoJsonGenerator::escapeString(KRZvlConvertApi::toString(text));
}

// Maps 0 to 0, 255 to 1 and, for example, 51 to 0.2, the range in which the document gives its
// colours.
float byteToUnit(unsigned char value)
{
    return static_cast<float>(value) / 255.0f;
}

// `indent`"name": { "x", "y", "z" on lines of their own }, with a comma
// after the closing brace when asked.
void appendXyzObject(zvl::String* json, const char* indent, const char* name, double x, double y, double z,
                     bool comma)
{
    // The caller's indent goes before the name and the closing brace, and the three coordinates
    // get two more spaces. The coordinates pass through realText, so a NaN coordinate becomes null
    // and the object keeps its three members.
    const zvl::String pad(indent);
    *json += pad + zvl::String("\"%1\": {\n").arg(zvl::String(name));
    *json += pad + zvl::String("  \"x\": %1,\n").arg(ModelInfoJsonGenerator::realText(x));
    *json += pad + zvl::String("  \"y\": %1,\n").arg(ModelInfoJsonGenerator::realText(y));
    *json += pad + zvl::String("  \"z\": %1\n").arg(ModelInfoJsonGenerator::realText(z));
    *json += pad + zvl::String(comma ? "},\n" : "}\n");
}

// `{"r": %1, "g": %2, "b":%3 }`, the legend's colour line form.
zvl::String legendColorLine(const KRByteColor& color)
{
    // Ends without comma or line break, since the caller alone knows whether another colour
    // follows.
    return zvl::String("        {\"r\": %1, \"g\": %2, \"b\":%3 }")
            .arg(ModelInfoJsonGenerator::realText(byteToUnit(color.r)))
            .arg(ModelInfoJsonGenerator::realText(byteToUnit(color.g)))
            .arg(ModelInfoJsonGenerator::realText(byteToUnit(color.b)));
}

// The part index of each part id of one geometry.
class PartIndexLookup
{
public:
    // Returns the position of a part id inside its geometry, or -1 when the geometry has no such
    // part. The geometry must not be null, as it is walked on first use. Maps are keyed by
    // address, so a geometry that is freed or whose parts change while the look-up lives would
    // give stale answers.
    int find(const KRDataFEMGeometry* geometry, int partID)
    {
        auto found = m_maps.find(geometry);
        if (found == m_maps.end())
        {
            // operator[] creates the entry even for a geometry without parts, so such a geometry
            // is not walked again on the next call.
            std::unordered_map<int, int>& map = m_maps[geometry];
            for (int i = 0; i < geometry->GetNumParts(); ++i)
            {
                // With part ids 5, 7, 5 the map ends as 5 to 0 and 7 to 1, because emplace leaves
                // an existing key alone. Null slots are skipped but still count in i, so the index
                // stays the one GetPart takes.
                const KRDataFEMPart* part = geometry->GetPart(i);
                // The first part of an id wins, as a search from the front finds it.
                if (part) map.emplace(part->GetID(), i);
            }
            // The iterator from the first search still says end, so the new entry has to be looked
            // up again.
            found = m_maps.find(geometry);
        }
        const auto index = found->second.find(partID);
        // The two searches are kept apart so that a known geometry with an unknown part id gives
        // -1 without rebuilding its map.
        return index == found->second.end() ? -1 : index->second;
    }

private:
    std::unordered_map<const KRDataFEMGeometry*, std::unordered_map<int, int>> m_maps;
};

// Part names as the frame set gives them (the part info of frame 0's part in
// the first geometry info that holds it), from one id map per geometry info
// made on first use: the frame set's own look-up searches the part infos
// from the front, for every part.
class PartNameLookup
{
public:
    // A missing database, missing metadata or a set without frames is accepted and leaves a null
    // pointer, which name() answers with an empty string.
    explicit PartNameLookup(const KRFrameSet& frameSet)
    {
        const KRDatabase* database = frameSet.GetDatabase();
        m_metaData = database ? database->GetMetaData() : nullptr;
        m_frame = frameSet.GetNumFrames() > 0 ? frameSet.GetFrame(0) : nullptr;
    }
    // Goes from the slot index to frame 0's part, from there to its instance id, and then through
    // the geometry infos in order until one knows the part id. The empty string is the answer when
    // the part, the metadata or a matching info is missing.
    zvl::String name(int partIndex)
    {
        const KRPart* part = m_frame ? m_frame->GetPart(partIndex) : nullptr;
        if (!part || !m_metaData) return zvl::String();
        const KRPartInstanceID id = part->GetID();
        const KRDataFEMGeometryInfoINPArray& geometries = m_metaData->GetGeometries();
        // Done before the loop because the loop holds references into m_maps, which a resize could
        // invalidate. On later calls with the same geometry count it changes nothing, and the maps
        // already filled are kept.
        m_maps.resize(static_cast<size_t>(geometries.GetSize()));
        for (int g = 0; g < geometries.GetSize(); ++g)
        {
            const KRDataFEMGeometryInfo* geometry = geometries[g];
            // A geometry id of -1 restricts nothing, so every non-null geometry info is searched;
            // otherwise only infos that know the id are. Skipped infos keep their place in m_maps,
            // since g counts them too.
            if (!geometry || (id.iGeometryID != -1 && !geometry->FindID(id.iGeometryID))) continue;
            std::unordered_map<int, const KRDataFEMPartInfo*>& map = m_maps[static_cast<size_t>(g)];
            // An empty map marks a geometry info not read yet. Filling it here, after the check
            // above, means that only geometry infos actually searched pay for a map.
            if (map.empty())
            {
                const KRDataFEMPartInfoINPArray& parts = geometry->GetParts();
                for (int p = 0; p < parts.GetSize(); ++p)
                    if (parts[p]) map.emplace(parts[p]->GetID(), parts[p]);
            }
            // A miss does not end the search: a later geometry info may also hold the geometry id,
            // and the first one that has the part decides the name.
            const auto found = map.find(id.iID);
            if (found != map.end()) return KRZvlConvertApi::toString(found->second->GetName());
        }
        return zvl::String();
    }

private:
    const KRDatabaseMetaData* m_metaData;
    const KRFrame* m_frame;
    std::vector<std::unordered_map<int, const KRDataFEMPartInfo*>> m_maps;
};

// The part slots of the frame set whose attributes say visible, in order.
std::vector<int> visiblePartIndices(const KRFrameSet& frameSet)
{
    // Slots without attributes are dropped here, which is why the callers use GetPartAttributes(i)
    // on the returned indices without a null check. The indices are those of the frame set, not
    // positions in the list: with slots 0 and 2 visible the result is 0, 2.
    std::vector<int> indices;
    for (int i = 0; i < frameSet.GetNumParts(); ++i)
    {
        const KRFrameSetPartAttributes* attributes = frameSet.GetPartAttributes(i);
        if (attributes && attributes->GetPartAttributes().GetVisible()) indices.push_back(i);
    }
    return indices;
}

} // namespace

ModelInfoJsonGenerator::ModelInfoJsonGenerator(const KRFrameSet& frameSet) : m_frameSet(frameSet) {}

// Turns text into the inside of a JSON string, without the enclosing quotes. It reads the source
// once, character by character, so backslashes it adds are not escaped again. Text that already
// went through it must not go through it twice, or its backslashes are doubled.
zvl::String ModelInfoJsonGenerator::escapeString(const zvl::String& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::wstring escaped;
    // Room for a few escapes; text that needs more simply makes the string grow.
    escaped.reserve(text.size() + 8);
    const wchar_t* chars = text.c_str();
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = chars[i];
        switch (c)
        {
        case L'\\': escaped += L"\\\\"; break;
        case L'"': escaped += L"\\\""; break;
        case L'\b': escaped += L"\\b"; break;
        case L'\t': escaped += L"\\t"; break;
        case L'\n': escaped += L"\\n"; break;
        case L'\f': escaped += L"\\f"; break;
        case L'\r': escaped += L"\\r"; break;
        default:
            // JSON allows no raw control character inside a string.
            if ((c >= 0 && c < 0x20) || c == 0x7F)
            {
                escaped += L"\\u00";
                escaped += static_cast<wchar_t>(hexDigits[(c >> 4) & 0xF]);
                escaped += static_cast<wchar_t>(hexDigits[c & 0xF]);
            }
            else
            {
                // Characters outside ASCII are copied unchanged, so the encoding of the final
                // output is left to whoever writes the text out.
                escaped += c;
            }
        }
    }
    return zvl::String(escaped);
}

// The number form shared by the floating-point members. JSON has no spelling for NaN or infinity,
// and printing either would make the whole document unparsable.
zvl::String ModelInfoJsonGenerator::realText(double value)
{
    if (std::isnan(value)) return zvl::String("null");
    // An infinite bound becomes the largest finite double of the same sign, so it stays a number
    // and keeps its order against other values, where null would lose both.
    if (std::isinf(value)) value = value > 0 ? DBL_MAX : -DBL_MAX;
    return zvl::String("%1").arg(value, 0, 'g', -1);
}

// Writes the complete document, with the head here and the rest from the section methods. The
// counts and sizes are taken from the caller as given; nothing here checks them against the frame
// set. A null defaultCamera leaves that member out.
zvl::String ModelInfoJsonGenerator::createModelInfoJson(size_t fragmentCount, bool hasLowResGrid,
                                                        size_t totalDataSize, int particleTraceStepCount,
                                                        const CameraSpec* defaultCamera) const
{
    // The two part lists hold some 350 characters a part. Reserved at once
    // (and the lists written straight into the document), a document of
    // many parts is not copied again each time it outgrows its storage:
    // past the cache those copies grew faster than the document.
    zvl::String json;
    // For 1000 visible parts this reserves 16384 + 400000 = 416384 characters: 400 a part leaves
    // some slack over the usual length, and the fixed share is for the other sections. The figure
    // is only an estimate, and a longer document still grows as needed.
    json.reserve(16384 + 400 * visiblePartIndices(m_frameSet).size());
    json += zvl::String("{\n");
    json += zvl::String("  \"dataFormatVersion\": %1,\n").arg(DATA_FORMAT_VERSION);
    json += zvl::String("  \"frameCount\": %1,\n").arg(m_frameSet.GetNumFrames());
    // The cast gives arg the same integer type on every platform, whatever size_t is there.
    json += zvl::String("  \"totalDataSize\": %1,\n").arg(static_cast<unsigned long long>(totalDataSize));
    json += zvl::String("  \"fragmentCount\": %1,\n").arg(static_cast<unsigned long long>(fragmentCount));
    // The value is a frame index and not a flag: 0 says the grid belongs to the first frame, -1
    // that there is none.
    json += zvl::String("  \"hasLowResGridForFrameIndex\": %1,\n").arg(hasLowResGrid ? 0 : -1);

    // Without any frame giving a box the fresh box, all zero, is written.
    KRBox box;
    static_cast<void>(m_frameSet.GetBoundingBox(&box, false, true, true));
    json += zvl::String("  \"boundingBox\": {\n");
    appendXyzObject(&json, "    ", "minimum", box.m_min.x, box.m_min.y, box.m_min.z, true);
    appendXyzObject(&json, "    ", "maximum", box.m_max.x, box.m_max.y, box.m_max.z, false);
    json += zvl::String("  },\n");

    if (defaultCamera)
    {
        // A camera must carry a field of view or a frustum height; a value at or above the
        // threshold counts as not set.
        ZVL_ASSERT_AS((defaultCamera->fieldOfViewYDeg < zvl::UNDEFINED_DOUBLE_THRESHOLD) ||
                              (defaultCamera->frontPlaneFrustumHeight < zvl::UNDEFINED_DOUBLE_THRESHOLD),
                      "(defaultCamera->fieldOfViewYDeg < zvl::UNDEFINED_DOUBLE_THRESHOLD) || "
                      "(defaultCamera->frontPlaneFrustumHeight < zvl::UNDEFINED_DOUBLE_THRESHOLD)");
        json += zvl::String("  \"defaultCamera\": {\n");
        const zvl::Vec3d& eye = defaultCamera->eye;
        const zvl::Vec3d& dir = defaultCamera->direction;
        const zvl::Vec3d& up = defaultCamera->up;
        appendXyzObject(&json, "    ", "eye", eye.x(), eye.y(), eye.z(), true);
        appendXyzObject(&json, "    ", "direction", dir.x(), dir.y(), dir.z(), true);
        appendXyzObject(&json, "    ", "up", up.x(), up.y(), up.z(), true);
        // Just one of the two members is written, and it closes the object, hence no comma in
        // either branch. When both values are set, the field of view wins.
        if (defaultCamera->fieldOfViewYDeg < zvl::UNDEFINED_DOUBLE_THRESHOLD)
            json += zvl::String("    \"fieldOfViewYDeg\": %1\n").arg(realText(defaultCamera->fieldOfViewYDeg));
        else
            json += zvl::String("    \"frontPlaneFrustumHeight\": %1\n")
                            .arg(realText(defaultCamera->frontPlaneFrustumHeight));
        json += zvl::String("  },\n");
    }

    // From here the order of calls is the order of members. The two part lists append to json
    // directly and the others return their own text.
    json += modelSpecJson();
    appendPartInfoArrJson(&json);
    appendPartAppearanceArrJson(&json);
    json += colorLegendsJson();
    json += simulationInfoJson();
    json += frameInfosJson();
    json += resultInfoArrJson();
    json += cuttingPlanesJson();
    json += isosurfacesJson();
    json += isovolumesJson();
    json += zvl::String("  \"particleTraceStepCount\": %1,\n").arg(particleTraceStepCount);
    // The last member, followed directly by the closing brace, so its text has to end without a
    // comma, unlike the sections before it.
    json += particleTraceInfoAndAppearanceJson();
    json += zvl::String("}\n");
    return json;
}

// Tells which results the frames were generated with. When there is no generator and the assertion
// lets the build go on, the empty text leaves the whole modelSpec member out and the document
// stays well formed.
zvl::String ModelInfoJsonGenerator::modelSpecJson() const
{
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    ZVL_ASSERT_RETURN(generator, zvl::String());
    zvl::String json("  \"modelSpec\": {\n");
    json += zvl::String("    \"fringesResultId\": %1,\n").arg(generator->GetFringeResultID().iID);
    json += zvl::String("    \"contourLinesResultId\": %1,\n").arg(generator->GetContourLinesResultID().iID);
    json += zvl::String("    \"vectorResultIdArr\": [\n");
    KRResultIDArray vectorIDs;
    generator->GetVectorResultIDs(&vectorIDs);
    // The comma is chosen by position: with three ids the first two lines end in one and the last
    // does not, as JSON allows no trailing comma.
    for (int i = 0; i < vectorIDs.GetNumItems(); ++i)
        json += zvl::String(i + 1 < vectorIDs.GetNumItems() ? "      %1,\n" : "      %1\n").arg(vectorIDs.Get(i).iID);
    json += zvl::String("    ],\n");
    json += zvl::String("    \"displacementResultId\": %1,\n").arg(generator->GetDisplacementID());
    json += zvl::String("    \"overridePartFringesSpecArr\": [\n");
    // The map orders by geometry index, then part id.
    const KRFrameGenerator::OverrideFringesMap overrides = generator->GetOverridePartFringesResultIDMap();
    // Counts entries because a map iterator gives no index. It is raised before the comparison:
    // with two overrides, 1 < 2 writes a comma and 2 < 2 does not.
    size_t written = 0;
    for (const auto& entry : overrides)
    {
        json += zvl::String("      { \"geometryIndex\": %1, \"partId\": %2, \"resultId\": %3 }")
                        .arg(entry.first.iModelID)
                        .arg(entry.first.iPartID)
                        .arg(entry.second.iID);
        json += zvl::String(++written < overrides.size() ? ",\n" : "\n");
    }
    json += zvl::String("    ]\n");
    json += zvl::String("  },\n");
    return json;
}

// The same section as a text of its own; the document itself uses the appending form and so avoids
// this extra copy.
zvl::String ModelInfoJsonGenerator::partInfoArrJson() const
{
    zvl::String json;
    appendPartInfoArrJson(&json);
    return json;
}

// Describes the visible parts. The look-ups are created here and shared by the whole loop;
// creating them inside it would rebuild the maps for each part.
void ModelInfoJsonGenerator::appendPartInfoArrJson(zvl::String* json) const
{
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    const KRDatabase* database = m_frameSet.GetDatabase();
    int firstStateID = -1;
    // Part indices are taken from the geometry of the first state. Without a generator or states
    // the id stays -1 and is passed on to the database as it is.
    if (generator && generator->GetStateIDs().GetNumItems() > 0) firstStateID = generator->GetStateIDs()[0];

    PartIndexLookup partIndices;
    PartNameLookup partNames(m_frameSet);
    // FEM models by geometry index, looked up once each.
    std::unordered_map<int, const KRDataFEMModel*> femModels;
    *json += zvl::String("  \"partInfoArr\": [\n");
    // The separator is written before an object rather than after it, so the loop need not know
    // which part is last. Without visible parts the array is simply empty.
    bool first = true;
    for (int i : visiblePartIndices(m_frameSet))
    {
        const KRFrameSetPartIdent& ident = m_frameSet.GetPartAttributes(i)->GetFrameSetPartIdent();
        const auto cached = femModels.find(ident.iModelID);
        // The assignment inside the expression stores the model and yields it at once. A null
        // result is stored as well, so a missing model is asked for only once, however many parts
        // refer to it.
        const KRDataFEMModel* femModel =
                cached != femModels.end() ? cached->second
                : (femModels[ident.iModelID] = database ? database->GetFEMModel(firstStateID, ident.iModelID) : nullptr);
        ZVL_ASSERT_AS(femModel && femModel->GetGeometry(), "femModel && femModel->GetGeometry()");
        // Repeats the asserted condition because the assertion may return; find() must not be
        // given a null geometry.
        const int partIndex =
                femModel && femModel->GetGeometry() ? partIndices.find(femModel->GetGeometry(), ident.iPartID) : -1;

        *json += zvl::String(first ? "    {\n" : ",\n    {\n");
        first = false;
        *json += zvl::String("      \"geometryIndex\": %1,\n").arg(ident.iModelID);
        *json += zvl::String("      \"partId\": %1,\n").arg(ident.iPartID);
        *json += zvl::String("      \"partIndex\": %1,\n").arg(partIndex);
        *json += zvl::String("      \"name\": \"%1\",\n").arg(escapeString(partNames.name(i)));
        *json += zvl::String("      \"description\": \"%1\"\n").arg(zvl::String("N/A"));
        *json += zvl::String("    }");
    }
    *json += zvl::String("\n  ],\n");
}

zvl::String ModelInfoJsonGenerator::partAppearanceArrJson() const
{
    zvl::String json;
    appendPartAppearanceArrJson(&json);
    return json;
}

// Describes how the visible parts are drawn, in the same order as partInfoArr, so entry n of one
// list belongs to entry n of the other. The entries carry no part id, so a change to the loop here
// must be made in the other list too.
void ModelInfoJsonGenerator::appendPartAppearanceArrJson(zvl::String* json) const
{
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    *json += zvl::String("  \"partAppearanceArr\": [\n");
    bool first = true;
    for (int i : visiblePartIndices(m_frameSet))
    {
        const KRFrameSetPartAttributes* slot = m_frameSet.GetPartAttributes(i);
        const KRPartAttributes& attributes = slot->GetPartAttributes();
        const KRPartMaterial& material = slot->GetMaterial();
        const KRScalarAttributes& scalar = slot->GetScalarAttributes();

        zvl::Color3f color(material.GetColor().r, material.GetColor().g, material.GetColor().b);
        // Fringes paint the part: the colour left visible is that of values
        // the legend cannot place.
        if (scalar.GetFringes() && generator &&
            generator->GetEffectiveFringesResultID(slot->GetFrameSetPartIdent()).iID != -1)
        {
            // Needs both the fringes switch on the part and an effective result for it; with the
            // switch on but a result id of -1 the material colour stays.
            const KRByteColor& undefined = scalar.GetAllUndefinedColor();
            color = zvl::Color3f(byteToUnit(undefined.r), byteToUnit(undefined.g), byteToUnit(undefined.b));
        }
        // Alpha counts only for a part marked transparent: alpha 51 then gives 0.2, while an
        // unmarked part with the same alpha is written as 1.
        const double opacity = attributes.GetTransparent() ? material.GetAlpha() / 255.0 : 1.0;
        // A priority of exactly 0.5 is written as 0.02 and other values pass unchanged. The exact
        // comparison works because 0.5 has an exact float form.
        const float eyeLift = attributes.GetVisualPriority() == 0.5f ? 0.02f : attributes.GetVisualPriority();
        // 0 stands for no extra drawing, 1 for the mesh, 2 for the outline mesh and 3 for hidden
        // lines. The first match decides, so hidden lines win over both mesh switches, and the
        // full mesh over the outline.
        int auxDrawStyle = 0;
        if (attributes.GetDrawStyle() == KR_DRAWSTYLE_HIDDEN_LINES)
            auxDrawStyle = 3;
        else if (attributes.GetMesh())
            auxDrawStyle = 1;
        else if (attributes.GetOutlineMesh())
            auxDrawStyle = 2;

        *json += zvl::String(first ? "    {\n" : ",\n    {\n");
        first = false;
        *json += zvl::String("      \"lighting\": %1,\n").arg(jsonBool(attributes.GetLighting()));
        *json += zvl::String("      \"color\": {\"r\": %1, \"g\": %2, \"b\": %3},\n")
                        .arg(realText(color.r()))
                        .arg(realText(color.g()))
                        .arg(realText(color.b()));
        *json += zvl::String("      \"opacity\": %1,\n").arg(realText(opacity));
        *json += zvl::String("      \"eyeLift\": %1,\n").arg(realText(eyeLift));
        *json += zvl::String("      \"auxDrawStyle\": %1,\n").arg(auxDrawStyle);
        *json += zvl::String("      \"flatShading\": %1").arg(jsonBool(!attributes.GetSmooth()));

        const KRTextureAttributes& texture = slot->GetTextureAttributes();
        const KRRGBImage* image = texture.GetImage();
        // The flatShading line above is left open: this branch continues it with a comma and the
        // texturing member, the other only ends it. An enabled texture without an image counts as
        // none.
        if (texture.IsEnabled() && image)
        {
            const int width = image->GetSize().width;
            const int height = image->GetSize().height;
            // 0 repeats and 1 does not. A repeating image of 256 x 128 or 300 x 300 keeps 0, while
            // 300 x 200 is changed to 1 below, being neither square nor a power of two on both
            // sides.
            int wrapMode = texture.GetTextureWrapMode() == KR_TEXTURE_WM_REPEAT ? 0 : 1;
            // A viewer can repeat only square or power-of-two images.
            if ((!zvl::Math::isPow2(static_cast<unsigned int>(width)) ||
                 !zvl::Math::isPow2(static_cast<unsigned int>(height))) &&
                width != height)
                wrapMode = 1;
            *json += zvl::String(",\n      \"texturing\": {  \"minFilter\": %1, \"magFilter\": %1, \"wrapMode\": %2, "
                                "\"envMapping\": %3  }\n")
                            .arg(texture.GetFilterNearest() ? 0 : 1)
                            .arg(wrapMode)
                            .arg(jsonBool(texture.GetEnvironmentMapping()));
        }
        else
        {
            *json += zvl::String("\n");
        }
        *json += zvl::String("    }");
    }
    *json += zvl::String("\n  ],\n");
}

// Writes the legends of the scalar results the generator uses. Discrete and continuous legends
// share one layout but differ in the number of colours: three levels give three colours and four
// ticks when discrete, and four colours and four ticks when continuous.
zvl::String ModelInfoJsonGenerator::colorLegendsJson() const
{
    KRResultIDArray scalarIDs;
    if (const KRFrameGenerator* generator = m_frameSet.GetGenerator())
        generator->GetScalarIDs(&scalarIDs, true, true, true);
    // The handler may hold legends of other results too; this set serves to filter them out.
    // Without a generator it stays empty, and so does the array.
    std::set<KRResultID> described;
    for (int k = 0; k < scalarIDs.GetNumItems(); ++k) described.insert(scalarIDs.Get(k));

    zvl::String json("  \"colorLegendArr\": [\n");
    bool first = true;
    const KRColorLegendHandler* handler = m_frameSet.GetLegendHandler();
    const int legendCount = handler ? handler->GetNumLegends() : 0;
    for (int k = 0; k < legendCount; ++k)
    {
        const KRColorLegend* legend = handler->GetLegend(k);
        // Tested before anything is written, so a skipped legend leaves no stray separator behind.
        if (!legend || static_cast<int>(legend->GetType()) != 0 || described.count(legend->GetTypeID()) == 0) continue;

        json += zvl::String(first ? "    {\n" : ",\n    {\n");
        first = false;
        const bool discrete = legend->GetMode() == KR_LEGEND_LEVELS;
        const int levels = legend->GetNumLevels();
        json += zvl::String("      \"resultId\": %1,\n").arg(legend->GetTypeID().iID);
        json += zvl::String("      \"title\": \"%1\",\n").arg(jsonText(legend->GetDescription()));
        json += zvl::String("      \"type\": %1,\n").arg(discrete ? 0 : 1);
        json += zvl::String("      \"levelColorsArr\": [\n");
        if (levels > 0)
        {
            // A ramp needs a colour at both ends of each level. Neighbouring levels share a tick,
            // so only the lowest level adds its bottom colour and the loop adds the top ones.
            if (!discrete) json += legendColorLine(legend->GetLevel(0).GetBottomColor()) + zvl::String(", \n");
            for (int l = 0; l < levels; ++l)
            {
                const KRLegendLevel& level = legend->GetLevel(l);
                json += legendColorLine(discrete ? level.GetColor() : level.GetTopColor());
                json += zvl::String(l + 1 < levels ? ",\n" : "\n");
            }
        }
        json += zvl::String("      ],\n");
        json += zvl::String("      \"tickValuesArr\": [\n");
        if (levels > 0)
        {
            // Both branches give one value more than there are levels. Three levels of width 10
            // from 0 give 0, 10, 20, 30 either way; they differ in where the final value comes
            // from, the legend's range or the last level's.
            if (discrete)
            {
                // Every level's lower bound, then the legend's upper bound.
                for (int l = 0; l < levels; ++l)
                    json += zvl::String("        %1,\n").arg(realText(legend->GetLevel(l).GetRange().min));
                json += zvl::String("        %1\n").arg(realText(legend->GetRange().max));
            }
            else
            {
                // The ramp's bottom, then every level's upper bound.
                json += zvl::String("        %1,\n").arg(realText(legend->GetLevel(0).GetRange().min));
                for (int l = 0; l < levels; ++l)
                    json += zvl::String(l + 1 < levels ? "        %1,\n" : "        %1\n")
                                    .arg(realText(legend->GetLevel(l).GetRange().max));
            }
        }
        json += zvl::String("      ]");
        // The array's bracket above is left without a line break so that a comma can follow it
        // here; the other branch supplies the line break instead.
        if (legend->NeedToDrawLegendAboveAndBelow())
        {
            const KRByteColor& above = legend->GetAboveColor();
            const KRByteColor& below = legend->GetBelowColor();
            json += zvl::String(",\n");
            json += zvl::String("      \"aboveMarkerColor\": {\"r\": %1, \"g\": %2, \"b\":%3 }, \n")
                            .arg(realText(byteToUnit(above.r)))
                            .arg(realText(byteToUnit(above.g)))
                            .arg(realText(byteToUnit(above.b)));
            json += zvl::String("      \"belowMarkerColor\": {\"r\": %1, \"g\": %2, \"b\":%3 } \n")
                            .arg(realText(byteToUnit(below.r)))
                            .arg(realText(byteToUnit(below.g)))
                            .arg(realText(byteToUnit(below.b)));
        }
        else
        {
            json += zvl::String("\n");
        }
        json += zvl::String("    }");
    }
    json += zvl::String("\n  ],\n");
    return json;
}

zvl::String ModelInfoJsonGenerator::simulationInfoJson() const
{
    const KRDatabase* database = m_frameSet.GetDatabase();
    const KRDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    // Without metadata a default-made info stands in, so the members below are still written.
    const KRDataFEMSimulationInfo info = metaData ? metaData->GetSimulationInfo() : KRDataFEMSimulationInfo();

    zvl::String json("  \"simulationInfo\": {\n");
    json += zvl::String("    \"title\": \"%1\",\n").arg(jsonText(info.GetTitle()));
    json += zvl::String("    \"description\": \"%1\",\n").arg(jsonText(info.GetDescription()));
    // The cast gives null for any other kind of interface and for none at all; the two case
    // members are then left out.
    const KRDataKRFxInterface* krfx =
            database ? dynamic_cast<const KRDataKRFxInterface*>(database->GetInterface()) : nullptr;
    if (krfx)
    {
        zvl::String caseDescription = KRZvlConvertApi::toString(krfx->GetCurrentCaseDescription());
        // Must come before the escaping, which would turn a carriage return into the two
        // characters \r that this replacement no longer finds. A line end of \r\n is thus written
        // as a plain \n escape.
        caseDescription.replace(zvl::String("\r"), zvl::String(""));
        json += zvl::String("    \"caseName\": \"%1\",\n").arg(jsonText(krfx->GetCurrentCaseName()));
        json += zvl::String("    \"caseDescription\": \"%1\",\n").arg(escapeString(caseDescription));
    }
    json += zvl::String("    \"simulationType\": \"%1\",\n")
                    .arg(KRZvlConvertApi::toString(KRDataFEMSimulationInfo::GetSimulationTypeAsString(info.GetType())));
    json += zvl::String("    \"solutionType\": \"%1\"\n")
                    .arg(KRZvlConvertApi::toString(
                            KRDataFEMSimulationInfo::GetSolutionTypeAsString(info.GetSolutionType())));
    json += zvl::String("  },\n");
    return json;
}

// Writes one entry per state id of the generator. The loop index k also picks the frame, so state
// ids and frames must run in the same order.
zvl::String ModelInfoJsonGenerator::frameInfosJson() const
{
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    const KRDatabase* database = m_frameSet.GetDatabase();
    const KRDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    KRIntArray stateIDs;
    if (generator) generator->GetStateIDs(&stateIDs);
    // An id of 0 or more implies that the generator exists, which is what allows its use without a
    // check inside the loop.
    const int fringesResultID = generator ? generator->GetFringeResultID().iID : -1;

    zvl::String json("  \"frameInfoArr\": [\n");
    for (int k = 0; k < stateIDs.GetNumItems(); ++k)
    {
        const KRDataStateInfo* stateInfo = metaData ? metaData->GetStates().GetByID(stateIDs[k]) : nullptr;
        ZVL_ASSERT(stateInfo);
        json += zvl::String("    {\n");
        // Without its state info a frame still tells its state id.
        json += zvl::String("      \"stateId\": %1,\n").arg(stateInfo ? stateInfo->GetID() : stateIDs[k]);
        // The replacement below runs before the escaping, which then doubles the new backslash. A
        // parser therefore reads a backslash and an n where the name had a line break, and not a
        // line break.
        zvl::String name = stateInfo ? KRZvlConvertApi::toString(stateInfo->GetName()) : zvl::String();
        // The viewer shows state names on one line.
        name.replace(zvl::String("\n"), zvl::String("\\n"));
        json += zvl::String("      \"name\": \"%1\"").arg(escapeString(name));
        if (fringesResultID >= 0)
        {
            const KRFrame* frame = m_frameSet.GetFrame(k);
            ZVL_ASSERT(frame);
            KRRealMinMax range;
            // Both limits or neither are written: a missing frame, or one that reports no range
            // for the result, leaves the two members out.
            if (frame && frame->GetScalarMinMax(generator->GetFringeResultID(), &range))
            {
                json += zvl::String(",\n      \"fringesMinimumValue\": %1").arg(realText(range.min));
                json += zvl::String(",\n      \"fringesMaximumValue\": %1").arg(realText(range.max));
            }
        }
        // The name or range line before this is still open, so both branches have to end it.
        if (stateInfo && !KRIsUndefined(stateInfo->GetReferenceValue()))
            json += zvl::String(",\n      \"referenceValue\": %1\n").arg(realText(stateInfo->GetReferenceValue()));
        else
            json += zvl::String("\n");
        json += zvl::String(k + 1 < stateIDs.GetNumItems() ? "    },\n" : "    }\n");
    }
    json += zvl::String("\n  ],\n");
    return json;
}

// Lists the results in use: scalars, then vectors, then displacements. Ids are matched within
// their own kind, so a scalar and a vector may share a number; resultType tells the entries apart.
zvl::String ModelInfoJsonGenerator::resultInfoArrJson() const
{
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    const KRDatabase* database = m_frameSet.GetDatabase();
    const KRDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;

    // Collected first and written afterwards, because ids without an info are dropped and the
    // comma test needs the number that remains.
    std::vector<const KRDataResultInfo*> infos;
    if (generator && metaData)
    {
        KRResultIDArray scalarIDs;
        generator->GetScalarIDs(&scalarIDs, true, true, true);
        for (int k = 0; k < scalarIDs.GetNumItems(); ++k)
            if (const KRDataResultInfo* info = metaData->GetScalars().GetByID(scalarIDs.Get(k).iID)) infos.push_back(info);
        KRResultIDArray vectorIDs;
        generator->GetVectorIDs(&vectorIDs, true, true);
        for (int k = 0; k < vectorIDs.GetNumItems(); ++k)
            if (const KRDataResultInfo* info = metaData->GetVectors().GetByID(vectorIDs.Get(k).iID)) infos.push_back(info);
        KRIntArray displacementIDs;
        generator->GetDisplacementIDs(&displacementIDs);
        for (int k = 0; k < displacementIDs.GetNumItems(); ++k)
            if (const KRDataResultInfo* info = metaData->GetDisplacements().GetByID(displacementIDs[k]))
                infos.push_back(info);
    }

    zvl::String json("  \"resultInfoArr\": [\n");
    for (size_t k = 0; k < infos.size(); ++k)
    {
        json += resultInfoJson(*infos[k]);
        json += zvl::String(k + 1 < infos.size() ? ",\n" : "\n");
    }
    json += zvl::String("\n  ],\n");
    return json;
}

// One object of the array, ending without comma or line break, which the caller adds. Type 1 is
// read as a scalar, 2 as a vector and 3 as a displacement; other types get no range.
zvl::String ModelInfoJsonGenerator::resultInfoJson(const KRDataResultInfo& resultInfo) const
{
    const int type = static_cast<int>(resultInfo.GetResultType());
    // The success of the calls below is ignored on purpose: the validity test further down decides
    // whether the limits are written, so a range left unfilled must still test as invalid.
    KRRealMinMax range;
    // Ranges over all frames; the section of the looked-up result is none.
    if (type == 1)
        static_cast<void>(m_frameSet.GetScalarMinMax(KRResultID(resultInfo.GetID(), -1), &range));
    else if (type == 2)
        static_cast<void>(m_frameSet.GetVectorMinMax(&range, KRResultID(resultInfo.GetID(), -1)));
    else if (type == 3)
        static_cast<void>(m_frameSet.GetDisplacementMinMax(&range));

    zvl::String json("    {\n");
    json += zvl::String("      \"resultType\": %1,\n").arg(type);
    json += zvl::String("      \"id\": %1,\n").arg(resultInfo.GetID());
    json += zvl::String("      \"idString\": \"%1\",\n").arg(jsonText(resultInfo.GetIDString()));
    json += zvl::String("      \"name\": \"%1\",\n").arg(jsonText(resultInfo.GetName()));
    json += zvl::String("      \"mapping\": %1,\n").arg(static_cast<int>(resultInfo.GetMappingType()));
    json += zvl::String("      \"unit\": \"%1\"").arg(jsonText(resultInfo.GetUnit()));
    // The unit line is left open above, so a valid range continues it with a comma, and otherwise
    // only the line break is added.
    if (type >= 1 && type <= 3 && range.IsValid(false))
    {
        json += zvl::String(",\n      \"minimumValue\": %1,\n").arg(realText(range.min));
        json += zvl::String("      \"maximumValue\": %1\n").arg(realText(range.max));
    }
    else
    {
        json += zvl::String("\n");
    }
    json += zvl::String("    }");
    return json;
}

} // namespace zvlwpx
