// The field values generator: one pass over the model's facts in the order
// of the keys (database, case, current frame, fringes, vectors,
// displacement, cutting planes, isosurfaces, isovolumes). Each result or
// feature group looks its info record up in the directory once and writes
// all its keys from that copy; the frame's counts are one walk over the
// parts of the current state's first geometry.

#include "qlnRepFieldValuesGenerator.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnBoundingBox.h"

#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace rep {

namespace {

using FieldValues = std::map<Str, Str>;

// Every real number in the map passes through here, so coordinates, ranges, iso values and
// reference values share one notation. A change of format or precision shows in all of them at
// once.
Str FieldGenReal(double value)
{
    return Str::number(value, 'g', -1);
}

// The three coordinates go into one value, as in "(1, 2.5, -3)", so a template places a whole
// point with a single key.
Str FieldGenPoint(const Vec3d& point)
{
    return Str("(") + FieldGenReal(point.x()) + Str(", ") + FieldGenReal(point.y()) + Str(", ") +
           FieldGenReal(point.z()) + Str(")");
}

// The count is narrowed to unsigned int before it is written, so figures up to 4294967295 come out
// exactly.
Str FieldGenCount(size_t count)
{
    return Str::number(static_cast<unsigned int>(count));
}

// Builds the start of a numbered key or the whole of one: "VECTOR", 1 and "_RESULT_" give
// "VECTOR1_RESULT_". The callers pass their loop index plus one, so numbering in templates starts
// at 1.
Str FieldGenKey(const char* pszGroup, size_t n, const char* pszRest)
{
    return Str(pszGroup) + Str::number(static_cast<unsigned int>(n)) + Str(pszRest);
}

// The position in the table is the numeric value of the type, so the order of the names must not
// change: 0 gives "Structural", 7 gives "Other". A value outside the table gives null, which the
// caller must test before it makes a Str of it.
const char* FieldGenSimulationType(int iType)
{
    static const char* const s_apszNames[] = {"Structural", "Thermal", "Electric", "Magnetic",
                                              "Fluid",      "Acoustic", "Diffusion", "Other"};
    // The bound repeats the length of the table; a name added above needs it raised too.
    return iType >= 0 && iType < 8 ? s_apszNames[iType] : nullptr;
}

// Works as the simulation type does, with a table of its own: 6 gives "Frequency response", while
// 12 or a negative number gives null and the caller then writes no key.
const char* FieldGenSolutionType(int iType)
{
    static const char* const s_apszNames[] = {"Static",
                                              "Steady State",
                                              "Vibration",
                                              "Buckling",
                                              "Transient",
                                              "Superelement",
                                              "Frequency response",
                                              "Complex eigenvalues",
                                              "Quasi Static",
                                              "Output",
                                              "Singular",
                                              "Other"};
    return iType >= 0 && iType < 12 ? s_apszNames[iType] : nullptr;
}

// Unlike the two type lookups this one never returns null, so FieldGenResult can make a Str of it
// unchecked. Numbers other than 1 to 4, 0 included, read "Other".
const char* FieldGenMapping(int iMapping)
{
    switch (iMapping)
    {
    case 1: return "Node";
    case 2: return "Element";
    case 3: return "Element Node";
    case 4: return "Element Surface";
    default: return "Other";
    }
}

// Name, path and file names come from the database itself and are written in any case; the counts
// and the simulation's facts need its metadata.
void FieldGenDatabase(const KRDatabase& database, FieldValues& values)
{
    const KRStringArray& asFiles = database.GetFilenames();
    values[Str("DATABASE_NAME")] = ug::Convert::toStr(database.GetName());
    // Forward slashes, cut after the last one; empty without a folder.
    const KRString sFirst = asFiles.GetNumItems() > 0 ? asFiles.Get(0) : KRString(L"");
    // Only the first file decides the folder, while DATABASE_FILENAME below joins all the file
    // names with ", ".
    values[Str("DATABASE_PATH")] = ug::Convert::toStr(KRGetFilePath(KRGetAsNativePath(sFirst), true));
    values[Str("DATABASE_FILENAME")] = ug::Convert::toStr(asFiles.GetAsString(KRString(L", ")));
    const KRDatabaseMetaData* pMeta = database.GetMetaData();
    // Without metadata the remaining keys are left out, not written empty. Utils::expandString
    // turns a placeholder without a key into "N/A", so a report shows that instead of a blank or a
    // misleading 0.
    if (!pMeta) return;
    values[Str("DATABASE_NUM_STATES")] = Str::number(pMeta->GetStates().GetSize());
    values[Str("DATABASE_NUM_SCALARS")] = Str::number(pMeta->GetScalars().GetSize());
    values[Str("DATABASE_NUM_VECTORS")] = Str::number(pMeta->GetVectors().GetSize());
    values[Str("DATABASE_NUM_DISPLACEMENTS")] = Str::number(pMeta->GetDisplacements().GetSize());
    const KRDataFEMSimulationInfo& info = pMeta->GetSimulationInfo();
    values[Str("DATABASE_TITLE")] = ug::Convert::toStr(info.GetTitle());
    values[Str("DATABASE_DESCRIPTION")] = ug::Convert::toStr(info.GetDescription());
    values[Str("DATABASE_SIMULATION_FILENAME")] = ug::Convert::toStr(info.GetSourceFilename());
    // A type outside the table leaves its key out, so an earlier or empty text is never shown for
    // it; the solution type follows the same rule.
    if (const char* pszType = FieldGenSimulationType(static_cast<int>(info.GetType())))
        values[Str("DATABASE_SIMULATION_TYPE")] = Str(pszType);
    if (const char* pszType = FieldGenSolutionType(static_cast<int>(info.GetSolutionType())))
        values[Str("DATABASE_SOLUTION_TYPE")] = Str(pszType);
}

// Needs a source whose directory is not null, since the state lookup below uses it unchecked;
// getFieldValuesFromModel calls this only after testing that.
void FieldGenFrame(ug::UnstructGridModel& model, const ug::DataSource& source, const ug::DataState& state,
                   FieldValues& values)
{
    size_t uParts = 0;
    size_t uElements = 0;
    size_t uNodes = 0;
    // A state without a geometry has no parts, elements or nodes.
    if (const ug::DataGeometry* pGeometry = state.firstGeometry())
    {
        uParts = pGeometry->partCount();
        for (size_t i = 0; i < uParts; ++i)
        {
            const ug::DataPart* pPart = pGeometry->part(i);
            // A null part still counts in uParts but adds nothing to the sums. Three parts of
            // which one is null, the others with 10 and 20 elements, give 3 parts and 30 elements.
            if (!pPart) continue;
            if (const ug::DataElements* pElements = pPart->elements()) uElements += pElements->elementCount();
            if (const ug::DataNodes* pNodes = pPart->nodes()) uNodes += pNodes->nodeCount();
        }
    }
    // Despite its CASE prefix this key describes the current state's first geometry, so it is
    // missing when there is no current state.
    values[Str("CASE_NUM_PARTS")] = FieldGenCount(uParts);
    // The box of the current frame alone; the CASE_BOUNDING_BOX keys come from the model's own box
    // instead.
    const BoundingBox frameBox = model.frameBoundingBox(model.currentFrameIndex());
    values[Str("FRAME_BOUNDING_BOX_MIN")] = FieldGenPoint(frameBox.min());
    values[Str("FRAME_BOUNDING_BOX_MAX")] = FieldGenPoint(frameBox.max());
    values[Str("FRAME_NUM_ELEMENTS")] = FieldGenCount(uElements);
    values[Str("FRAME_NUM_NODES")] = FieldGenCount(uNodes);
    const ug::StateInfo info = source.directory()->findStateInfo(state.id());
    values[Str("FRAME_TIMESTEP")] = info.name();
    values[Str("FRAME_TIMESTEP_REF_VALUE")] = FieldGenReal(info.referenceValue());
    // The reference type is written as its number, not as a word.
    values[Str("FRAME_TIMESTEP_REF_TYPE")] = Str::number(static_cast<int>(info.referenceType()));
}

// NAME, ID, MAPPING (unless bMapping is false), MIN and MAX of a result
// after the key's start; MIN and MAX only for a range the model holds.
void FieldGenResult(const ug::ResultInfo& info, bool bHasRange, double dMin, double dMax, const Str& sStart,
                    bool bMapping, FieldValues& values)
{
    // sStart already ends in an underscore: "SCALAR_RESULT_" gives "SCALAR_RESULT_NAME".
    values[sStart + Str("NAME")] = info.name();
    values[sStart + Str("ID")] = Str::number(info.id());
    if (bMapping) values[sStart + Str("MAPPING")] = Str(FieldGenMapping(static_cast<int>(info.resultMapping())));
    // Without a range dMin and dMax must not be used: they may still hold the numbers of the
    // result handled before.
    if (!bHasRange) return;
    values[sStart + Str("MIN")] = FieldGenReal(dMin);
    values[sStart + Str("MAX")] = FieldGenReal(dMax);
}

// An id of -1 means that no fringes or no displacement are set, and that group writes no keys. A
// set id the directory does not know still gets its name and ID keys from the record returned, but
// no MIN or MAX.
void FieldGenResults(const ug::UnstructGridModel& model, const ug::DataSourceDirectory& directory,
                     FieldValues& values)
{
    // A result the directory does not know has no range to ask for: the
    // model would look the range up under no result at all.
    const ug::ModelSpec& spec = model.modelSpec();
    // One pair serves all the groups in turn, so its content counts only when the bRange beside it
    // is true.
    double dMin = 0.0;
    double dMax = 0.0;
    const int iFringes = spec.fringesResultId();
    if (iFringes != -1)
    {
        const ug::ResultInfo info = directory.findScalarResultInfo(iFringes);
        // The order of the two tests matters: the id check must come first to keep the model from
        // being asked about an unknown result.
        const bool bRange = info.id() != -1 && model.scalarRange(iFringes, &dMin, &dMax);
        FieldGenResult(info, bRange, dMin, dMax, Str("SCALAR_RESULT_"), true, values);
    }
    const std::vector<int> vectors = spec.vectorResultIds();
    // The number in the key is the place in the list, not the result id: ids 7 and 12 give
    // VECTOR1_RESULT_ and VECTOR2_RESULT_ keys.
    for (size_t i = 0; i < vectors.size(); ++i)
    {
        const ug::ResultInfo info = directory.findVectorResultInfo(vectors[i]);
        const bool bRange = info.id() != -1 && model.vectorRange(vectors[i], &dMin, &dMax);
        FieldGenResult(info, bRange, dMin, dMax, FieldGenKey("VECTOR", i + 1, "_RESULT_"), true, values);
    }
    const int iDisplacement = spec.displacementResultId();
    if (iDisplacement != -1)
    {
        const ug::ResultInfo info = directory.findDisplacementResultInfo(iDisplacement);
        // The range call takes no id, because the model spec names a single displacement result.
        const bool bRange = info.id() != -1 && model.displacementRange(&dMin, &dMax);
        FieldGenResult(info, bRange, dMin, dMax, Str("DISPLACEMENT_RESULT_"), false, values);
    }
}

// The names of the results mapped on a feature (for ids other than -1),
// after the key's start; none without a directory.
void FieldGenMappedNames(const ug::DataSourceDirectory* pDirectory, int iScalar, int iVector, const Str& sStart,
                         const char* pszScalarKey, const char* pszVectorKey, FieldValues& values)
{
    // Names can only come from the directory; without it the feature keeps its geometric keys and
    // lacks these.
    if (!pDirectory) return;
    if (iScalar != -1) values[sStart + Str(pszScalarKey)] = pDirectory->findScalarResultInfo(iScalar).name();
    if (iVector != -1) values[sStart + Str(pszVectorKey)] = pDirectory->findVectorResultInfo(iVector).name();
}

// The names of an isosurface's or isovolume's results: the one its iso
// values follow and the mapped ones; none without a directory.
template <class IsoFeature>
void FieldGenIsoNames(const ug::DataSourceDirectory* pDirectory, const IsoFeature& feature, const Str& sStart,
                      FieldValues& values)
{
    // The iso scalar is looked up without a test for -1, unlike the mapped results, so this key is
    // present whenever there is a directory.
    if (pDirectory)
        values[sStart + Str("ISO_SCALAR_NAME")] = pDirectory->findScalarResultInfo(feature.isoScalarResultId()).name();
    FieldGenMappedNames(pDirectory, feature.mapScalarResultId(), feature.mapVectorResultId(), sStart,
                        "MAP_SCALAR_NAME", "MAP_VECTOR_NAME", values);
}

// Positions, normals and iso values are read from the features themselves, so they are written
// even when pDirectory is null; only the result names depend on it.
void FieldGenFeatures(const ug::UnstructGridModel& model, const ug::DataSourceDirectory* pDirectory,
                      FieldValues& values)
{
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
    {
        const ug::CuttingPlane* pPlane = model.cuttingPlane(i);
        // A skipped feature keeps its number: with the second of three planes null, the keys are
        // CUTPLANE1_ and CUTPLANE3_. The numbers therefore stay tied to the model's own positions,
        // as they do for isosurfaces and isovolumes.
        if (!pPlane) continue;
        const Str sStart = FieldGenKey("CUTPLANE", i + 1, "_");
        values[sStart + Str("POSITION")] = FieldGenPoint(pPlane->point());
        values[sStart + Str("NORMAL")] = FieldGenPoint(pPlane->normal());
        FieldGenMappedNames(pDirectory, pPlane->mapScalarResultId(), pPlane->mapVectorResultId(), sStart,
                            "SCALAR_NAME", "VECTOR_NAME", values);
    }
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
    {
        const ug::Isosurface* pSurface = model.isosurface(i);
        if (!pSurface) continue;
        const Str sStart = FieldGenKey("ISOSURFACE", i + 1, "_");
        values[sStart + Str("ISO_VALUE")] = FieldGenReal(pSurface->isoValue());
        FieldGenIsoNames(pDirectory, *pSurface, sStart, values);
    }
    for (size_t i = 0; i < model.isovolumeCount(); ++i)
    {
        const ug::Isovolume* pVolume = model.isovolume(i);
        if (!pVolume) continue;
        const Str sStart = FieldGenKey("ISOVOLUME", i + 1, "_");
        // An isovolume lies between two iso values and so has two keys where an isosurface has the
        // single ISO_VALUE.
        values[sStart + Str("ISO_VALUE_MIN")] = FieldGenReal(pVolume->minimumIsoValue());
        values[sStart + Str("ISO_VALUE_MAX")] = FieldGenReal(pVolume->maximumIsoValue());
        FieldGenIsoNames(pDirectory, *pVolume, sStart, values);
    }
}

} // namespace

// Collects the keys of all groups in one map, which is empty for a null model. The groups use
// distinct key prefixes and the map sorts by key, so the order of the calls does not show in the
// result.
std::map<Str, Str> FieldValuesGenerator::getFieldValuesFromModel(qln::ug::UnstructGridModel* model)
{
    FieldValues values;
    if (!model) return values;
    KRFrameSet* frameset = model->internal_krFrameSet();
    ZVL_ASSERT_MSG(frameset, "UnstructGridModel was not created properly");
    // Nothing is read of a model that was not made whole.
    if (!frameset) return values;
    const ug::DataSource* pSource = model->dataSource();
    // Stays null when the model has no data source or the source has no directory; both cases are
    // then handled alike below.
    const ug::DataSourceDirectory* pDirectory = pSource ? pSource->directory() : nullptr;

    if (const KRDatabase* pDatabase = frameset->GetDatabase()) FieldGenDatabase(*pDatabase, values);
    const BoundingBox caseBox = model->boundingBox();
    values[Str("CASE_BOUNDING_BOX_MIN")] = FieldGenPoint(caseBox.min());
    values[Str("CASE_BOUNDING_BOX_MAX")] = FieldGenPoint(caseBox.max());
    if (pDirectory)
    {
        // Without a current state the frame keys are left out, yet the results are still written,
        // since they depend on the model spec and the directory.
        if (const ug::DataState* pState = pSource->currentState(model)) FieldGenFrame(*model, *pSource, *pState, values);
        FieldGenResults(*model, *pDirectory, values);
    }
    // Stands outside the directory test on purpose, as the features have values to give without
    // one.
    FieldGenFeatures(*model, pDirectory, values);
    return values;
}

} // namespace rep
} // namespace qln
