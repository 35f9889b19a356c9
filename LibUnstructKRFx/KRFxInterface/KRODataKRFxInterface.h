#pragma once

// KRDataKRFxInterface: the data interface of the zipped format (KRFx). It
// serves one case of a KRFx archive, held on disk or in memory, to a
// database: it opens the archive with its password, selects the case (by ID,
// by a case ID written behind a vertical bar after the file name, or the
// first one), parses the case's database folder and answers the database's
// requests from it. Cases and databases can be switched while open.
//
// One source per topic: opening, cases and databases (KRODataKRFxInterface.cpp),
// the legacy property entry of a case (...Properties.cpp), the meta data with
// the derived result registry (...MetaData.cpp), the result meta data
// (...ResultInfo.cpp), the geometry of a state with its parts, beam
// expansions and polyhedra (...Geometry.cpp), the scalar, vector, tensor and
// displacement results with the derived values (...Results.cpp), the
// element and visibility results (...ElementResults.cpp), element sets
// (...Sets.cpp), transformations (...Transformations.cpp), value queries
// (...Query.cpp) and result ranges (...Ranges.cpp), and the stored
// display features: cutting planes with their grids, isosurfaces,
// isovolumes, particle traces and cut surfaces (...Features.cpp), their
// registration in the feature managers (...Registrations.cpp) and the 2D
// plots (...Plots.cpp).
//
// Failures set the engine error code on the optional error object and log one
// error line on "qln.zvl.unstruct.krfx". Used from one thread at a time.

#include "Database/KRODataInterface.h"

#include "Database/KRODataResultInfo.h"
#include "Foundation/KROIdentifiers.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class KRDataFEMElements;
class KRDataFEMGeometryInfoINPArray;
class KRDataFEMModelInfoINPArray;
class KRDataFEMPart;
class KRDataResultSectionInfoINPArray;
class KRDataSetInfoINPArray;
class KRDataStateInfoINPArray;
class KRDataTransformationInfoINPArray;
class KRFxAccess;
class KRFxBlock;
class KRFxDatabase;
class KRFxElementBlock;
class KRFxGeometryState;
class KRFxIndexedFaceSetBlock;
class KRFxNodeBlock;
class KRFx2DPlotDataBlock;
class KRFxPrecomputedCuttingPlaneBlock;
class KRFxPrecomputedIsosurfaceBlock;
class KRFxPrecomputedIsovolumeBlock;
class KRFxPrecomputedItemBlock;
struct KRFxPrecomputedItemPart;
class KRFxPrecomputedItemPartPtrArray;
struct KRFxPrecomputedGridFields;
class KRVectorArray;
class KRFxResultBlock;
class KRFxResultValuesBlock;
class KRFxPositionResultValuesBlock;
class KRFloatArray;
class KRIntArray;
class KRStringArray;
class KRPartBlockIndex;
class KRRealArray;
class KRVector;
class KRFxGeometryBlock;
class KRFxStateResultLists;
class KRFxZipMemFile;
class KRLegacyPropertyGroupAPI;
class KRStoredCutPlaneRegistry;
class KRStoredIsoSurfaceRegistry;
class KRStoredIsoVolumeRegistry;
class KRPropertyValue;
enum KRFxPrecomputedType : int;
enum KRFxBlockType : int;

namespace zvl {
class CodeLocation;
class Logger;
class String;
} // namespace zvl

// Of a case's view properties.
class KRImageCollection;
namespace zvl {
class PropertySetCollection;
} // namespace zvl

class KRDataKRFxInterface : public KRDataInterface
{
public:
    KRDataKRFxInterface();
    ~KRDataKRFxInterface() override;
    KRDataKRFxInterface(const KRDataKRFxInterface&) = delete;
    KRDataKRFxInterface& operator=(const KRDataKRFxInterface&) = delete;

    // "KRFx", "KRFx (KRF 2.x) File", "*.krfx".
    KRDataInterfaceInfo GetInfo() const override;
    // Whether the single file name names a KRFx file.
    [[nodiscard]] bool IsDatabase(const KRStringArray& asFiles) const override;
    // A new closed interface with this one's base settings.
    KRDataInterface* CreateInterface() const override;
    // Opens the archive of the one file name and the case it selects
    // ("model.krfx | 3" selects case 3, "model.krfx" the first case).
    [[nodiscard]] bool Open(const KRStringArray& asFiles, KRProgress* pProgress, KRError* pError) override;
    // Opens an archive held in memory and the case with that ID (a negative
    // ID selects the first case).
    [[nodiscard]] bool Open(const KRFxZipMemFile* pKRFxMemFile, int iCaseID, KRProgress* pProgress, KRError* pError);
    // Closes the archive; the database object and the case stay. True.
    [[nodiscard]] bool Close() override;
    // The directory of the active database: simulation, geometries and
    // models, states, results (with the derived ones), transformations,
    // result sections, sets and the feature-extraction mode. A database
    // without a Geometry block leaves it empty.
    [[nodiscard]] bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;
    // Closes and reopens the archive file; serves the first case afterwards.
    [[nodiscard]] bool Reload();

    void SetPassword(const KRString& sPassword);
    void SetReadShellsOnlyFlag(const bool& bReadShellsOnly);

    // Cases and databases.
    int GetNumCases();
    [[nodiscard]] bool GetCase(int iIndex, KRFxInfoCase* pCaseInfo);
    [[nodiscard]] bool SetActiveDatabase(int iDatabaseID, bool* pbDatabaseChanged);
    [[nodiscard]] bool SetCurrentCaseID(int iCaseID, bool* pbDatabaseChanged);
    int GetCurrentCaseID() const;
    KRString GetCurrentCaseName() const;
    KRString GetCurrentCaseDescription() const;
    // "Filename : <name> Compressed : Yes/No Signed : ... Encrypted : ...
    // Binary : ...".
    KRString GetKRFxInfo();
    // Whether the active database holds precomputed display features.
    [[nodiscard]] bool HasPreComputedFeatures() const;

    // ---- View properties of a case (...Properties.cpp) ----
    // Any case of the open archive, not only the current one. Whether the
    // case's Case.xml names a view-property entry, new or legacy, that the
    // archive holds; logs nothing of its own.
    [[nodiscard]] bool HasProperties(int iCaseID);
    // Appends the property sets of the case's view-property entry to the
    // collection (pass an empty one) and adds the images that they name to
    // the image collection, in ascending order of names. Each archive entry
    // is read once: names that reach one entry ("a/b", "a\b") share its
    // image, which the collection holds once, under the first of them. True
    // when the entry was read or the case names none; a
    // texture that cannot be read is logged, adds no image of this call and
    // leaves the result true.
    [[nodiscard]] bool GetCaseProperties(int iCaseID, zvl::PropertySetCollection* propertySetCollection,
                                         KRImageCollection* pImageResources);
    // The reading step of GetCaseProperties.
    [[nodiscard]] bool ReadPropertiesFromArchive(int iCaseID, zvl::PropertySetCollection* propertySetCollection);
    // The loading step: the images that "part_settings", "isovolume" and
    // "overlay_image" sets name, from the Textures folder of the case folder
    // (the raw entry when there is one, else the JPEG entry).
    void LoadReferencedResources(const zvl::PropertySetCollection* propertySetCollection,
                                 KRImageCollection* pImageResources, KRString sCaseFolder);

    // The legacy property groups of a case prepared for display: part
    // textures and the case logo read (each archive entry once) and handed to
    // the image collection in ascending order of names (released when it is
    // null), cut surfaces given their face set and nodes from the active
    // database, navigation-cube faces their images, older IDs moved to the
    // current ones, part attributes and the frame set pointed at model 0, the
    // feature groups dropped when the database holds precomputed features,
    // and the Case.xml "Logo" element written into the view settings. True
    // also when the case names no entry (the group is then left alone); on a
    // failure no image of the call reaches the collection and the changes
    // made to the groups stay.
    [[nodiscard]] bool GetLegacyCaseProperties(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                               KRImageCollection* pImageResources);
    // Replaces the archive path of an image held by the value with the image,
    // named "<case ID>_<file name of the path>"; a blank path or a value of
    // another type becomes a pointer to nothing. True for a null value; false
    // (logged) when the image cannot be read, the path then kept.
    [[nodiscard]] bool ImportRGBImageProperty(int iCaseID, KRPropertyValue* pValue);

    // The archive entry of a part texture in the case folder: the raw entry
    // when the archive holds it, else the JPEG entry.
    KRString FindTextureEntry(const KRString& sImageName, const KRString& sCaseFolder);

    // The legacy property groups of a case, as its legacy property entry holds
    // them, into the case group; true also when the case names no entry.
    [[nodiscard]] bool ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup);

    // Meta data steps, in the order GetMetaData runs them. Each failure sets
    // its code on the error object and logs one line.
    [[nodiscard]] bool HasGeometry() const;
    [[nodiscard]] bool GetSimulationInfo(KRDatabaseMetaData* pMetaData, KRError* pError);
    // From the GeometryInfo block, or in older archives from the Geometry
    // block's own description.
    [[nodiscard]] bool GetGeometryAndModelInfo(KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                               KRDataFEMModelInfoINPArray* pModelInfos, KRError* pError);
    // False without a GeometryInfo block (no code, no message).
    [[nodiscard]] bool GetGeometryInfoFromGeometryInfoBlock(KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                                            KRDataFEMModelInfoINPArray* pModelInfos, KRError* pError);
    [[nodiscard]] bool GetStateInfo(KRDataStateInfoINPArray* pStateInfo, KRError* pError);
    // Code 9 unless the geometry infos, the Geometry block and the state
    // infos agree on the geometry count (at least one) and the states.
    [[nodiscard]] bool CheckGeometryCounts(const KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                           const KRDataStateInfoINPArray* pStateInfos, KRError* pError);
    void UpdateGeometryIDs(KRDataFEMGeometryInfoINPArray* pGeoInfos, KRDataStateInfoINPArray* pStateInfos);
    [[nodiscard]] bool GetTransformationInfo(KRDataTransformationInfoINPArray* pTransformations, KRError* pError);
    bool GetResultSectionInfo(KRDataResultSectionInfoINPArray* pSections,
                              KRDataResultInfoINPArray* pScalars, KRDataResultInfoINPArray* pVectors);
    [[nodiscard]] bool GetSetInfo(KRDataSetInfoINPArray* pSetInfo, KRError* pError);

    // Result meta data: one info per result type and ID over all Results
    // blocks, placeholders for results that precomputed items name, the
    // per-state lists and, for a single full-database case, the derived
    // results.
    [[nodiscard]] bool GetResultInfo(KRDatabaseMetaData* pMetaData, KRError* pError);
    [[nodiscard]] bool AssignPerStateResults(KRDatabaseMetaData* pMetaData, KRError* pError);
    void AddResultInfoFromPrecomputedItems(KRDatabaseMetaData* pMetaData);
    void AddResultInfoFromLegacyPrecomputedItems(KRDatabaseMetaData* pMetaData);
    static void AddPrecomputeScalarResult(KRDataResultInfoINPArray* pInfos, KRResultID resultID);
    static void AddPrecomputeVectorResult(KRDataResultInfoINPArray* pInfos, KRResultID resultID);
    // The first Results block in block order of that type, result ID and
    // section ID (-1 finds only blocks without a section); not read here.
    KRFxResultBlock* GetResultBlock(KRFEMResultType eType, KRResultID resultID);
    // The map-to block ID the values of a part carry in a state, worked out
    // from the Geometry block; -1 when the part cannot be placed.
    int GetMapResultBlockID(int iPartID, int iGeometryIndex, KRFEMResultMappingType eMapping, int iStateID);
    // The legacy precomputed item of the current case; read, or null.
    KRFxPrecomputedItemBlock* GetPrecomputedItemBlock(KRFxPrecomputedType eType, int iItemID);

    // Derived results: components, magnitudes, tensor values and vectors
    // and displacement vectors registered with IDs of their own.
    void AddDerivedResultInfos(KRDatabaseMetaData* pMetaData);
    // A copy of the registered derived result; ID -1 when there is none.
    KRDataResultInfo FindDerivedResult(const KRFEMResultType& eType, int iID) const;
    // Whether a found derived result names a base and an operation (asserted:
    // the registry makes only such results).
    [[nodiscard]] static bool IsComputableDerivedResult(const KRDataResultInfo& derived);
    // One more than the largest ID of the list, 0 for an empty list; -1 when
    // the largest ID is the largest int (no next ID exists).
    static int GetNextResultInfoID(KRDataResultInfoINPArray* pInfos);
    void RegisterNewDerivedResultInfo(KRDatabaseMetaData* pMetaData, KRFEMResultType eType,
                                      KRDataResultInfo* pBaseResultInfo, KRFEMResultDeriveOperation eOperation,
                                      KRDataResultInfoINPArray* pResultInfoArray, int iNewID);
    // Stable: infos without a base, then those whose root is a vector, a
    // tensor, a displacement, the rest last.
    void OrderByRoot(KRDatabaseMetaData* pMetaData, KRFEMResultType eType);
    // The info without a base that the base links lead to; an info with ID
    // -1 when a link leads nowhere or round in a circle.
    KRDataResultInfo GetRootResultInfo(const KRDataResultInfo* pInfo, const KRDatabaseMetaData* pMetaData) const;
    KRFxResultBlock* GetBaseResultBlockFromDeriveOperation(KRResultID baseResultID,
                                                           KRFEMResultDeriveOperation eOperation);

    // ------------------------------------------------------------------
    // Sets, transformations, queries and ranges (KRODataKRFxInterfaceSets.cpp,
    // ...Transformations.cpp, ...Query.cpp, ...Ranges.cpp)

    // One element set over the geometries of the request (the last one that
    // holds a part of an item list's element block); every failure is code
    // 3, also an element index outside its part.
    [[nodiscard]] bool GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress,
                              KRError* pError) override;
    // One matrix per part slot of the request's geometry for the state; a
    // part that no values block of the state names keeps the identity.
    [[nodiscard]] bool GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                                          KRProgress* pProgress, KRError* pError) override;
    // The values of the items per state and result, read from the values
    // blocks without loading the states; derived results computed from their
    // base values. Appends to the collection. An item whose value position
    // lies outside its values block, its part or its element gets the
    // undefined value (DBL_MAX, the undefined vector).
    [[nodiscard]] bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress,
                             KRError* pError) override;
    // Resolves the items' part and item indices in place: through the
    // request's geometry when it has one, else from the blocks of the first
    // geometry state. Items of parts outside that state stay unresolved.
    [[nodiscard]] bool ComputeIndices(KRFEMQuerySpec* pSpec, KRError* pError);
    // Appends the values of one read values block for the items whose part
    // maps to it; false for a block that maps nowhere or whose dimension
    // differs from the request's.
    [[nodiscard]] bool QueryBaseResultValues(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection,
                                             KRFxResultValuesBlock* pResultBlock, int iStateID, int iResultID);
    // One derived value from the base numbers (b0..b2 or b0..b5): a scalar,
    // or a vector with *isScalar false. Undefined when a base number used is
    // undefined or missing. False (asserted) for an operation it does not
    // know.
    [[nodiscard]] bool DeriveFromBaseValues(KRFEMResultDeriveOperation eOperation, const KRRealArray* pBaseValues,
                                            double* derivedScalar, KRVector* derivedVector, bool* isScalar,
                                            bool bEngineeringStrain);
    // Widens the range by the result's values in the state, undefined values
    // and vectors skipped; derived scalars from their base values. The
    // geometry index is not used.
    [[nodiscard]] bool GetResultMinMax(KRFEMResultType eType, KRResultID resultID, int iGeometryIndex, int iStateID,
                                       KRRealMinMax* pResultMinMax) override;

    // ------------------------------------------------------------------
    // Geometry (KRODataKRFxInterfaceGeometry.cpp)

    // The parts of geometry index spec.GetModelID() of the state, one slot
    // per part ID the meta data lists for that index; a part the state lacks
    // is an empty part with its ID. A part ID given twice fails (code 9).
    [[nodiscard]] bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                                   KRError* pError) override;
    // A new part of the block over the nodes it uses, numbered in node block
    // order; null (code set, logged) on failure.
    KRDataFEMPart* CreateFEMPart(KRFxIndexedFaceSetBlock* pBlock, int iPartID, KRError* pError);
    KRDataFEMPart* CreateFEMPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError);
    // As the element routine, with the nodes numbered in the order of their
    // first reference, over scratch buffers lent by the caller: aiNewIndex is
    // the used-node map (all -1 on entry and on return, grown as needed),
    // aiOrder the room for the used nodes; aubUsed is left as it is.
    KRDataFEMPart* CreateFEMPart_reuse(KRFxElementBlock* pBlock, int iPartID, KRError* pError,
                                       std::vector<unsigned char>& aubUsed, std::vector<int>& aiNewIndex,
                                       std::vector<int>& aiOrder);
    // The block's beam cross sections, orientations and eccentricities as the
    // set's expansion manager; true also when the block has none. False
    // (logged) for a missing or unreadable cross-sections block, counts that
    // do not fit the groups or a cross section the block lacks.
    [[nodiscard]] bool CreateFEMElementExpansions(KRDataFEMElements* pElements, KRFxElementBlock* pBlock);
    // The polyhedron faces of the block's polyhedron groups into the set;
    // false (logged) for face data on a group of another type, values that
    // do not fit a byte or elements outside the set.
    [[nodiscard]] bool CreatePolyhedronData(KRDataFEMElements* pElements, KRFxElementBlock* pBlock);

    // ------------------------------------------------------------------
    // Results (KRODataKRFxInterfaceResults.cpp, ...ElementResults.cpp)

    // The values of a result in a state on the parts of the request's
    // geometry. Each getter finds the Results block of its kind with the
    // request's result and section ID, the block's entry for the state, and
    // reads, applies and releases the entry's values blocks one by one; a
    // values block reaches the parts linked to it through an index of the
    // geometry's parts built once per call. A scalar or vector result ID of
    // a registered derived result is computed from its base result. Scalar
    // and tensor results of a state without an entry are empty; the other
    // kinds fail (code 9).
    [[nodiscard]] bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                        KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress,
                                       KRError* pError) override;
    [[nodiscard]] bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                     KRProgress* pProgress, KRError* pError) override;
    // The displacement that a vector result defines: each part's nodes moved
    // by its vectors when they are per node, one per node; other parts get
    // an empty per-part displacement. Code 9 when the vectors cannot be had.
    [[nodiscard]] bool CreateDisplacementFromVector(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                                    KRProgress* pProgress, KRError* pError);

    // One read values block onto the parts linked to it (true). Items that
    // the block gives no value keep theirs; new per-part arrays start
    // undefined.
    [[nodiscard]] bool ApplyScalarResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                              const KRFxResultValuesBlock* pResultBlock,
                                              KRFEMResultMappingType eMapping, KRDataScalarResult* pResult);
    [[nodiscard]] bool ApplyVectorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                              const KRFxResultValuesBlock* pResultBlock,
                                              KRFEMResultMappingType eMapping, KRDataVectorResult* pResult);
    [[nodiscard]] bool ApplyTensorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                              const KRFxResultValuesBlock* pResultBlock,
                                              KRFEMResultMappingType eMapping, KRDataTensorResult* pResult);
    [[nodiscard]] bool ApplyElementResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                               KRFxPositionResultValuesBlock* pPositionResultBlock,
                                               KRDataElementResult* pResult);
    [[nodiscard]] bool ApplyDisplacementResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                    const KRFxResultValuesBlock* pResultBlock,
                                                    KRDataDisplacements* pResult, bool bRelative);
    bool ApplyVisibilityResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                    const KRFxResultValuesBlock* pResultBlock,
                                    KRDataVisibilityResult* pResult);
    // Items above the single-precision undefined threshold become the
    // engine's undefined real.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(KRRealArray* realArray);

    // Derived values: the base result's values blocks of the state, each
    // item computed as the operation says (components, magnitudes, tensor
    // components, von Mises, principal values and vectors, displacement
    // vectors).
    [[nodiscard]] bool GetDerivedScalar(int iBaseResultID, KRFEMResultType eBaseType,
                                        KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                        KRDataScalarResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool GetDerivedVector(int iBaseResultID, KRFEMResultType eBaseType,
                                        KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                        KRDataVectorResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool ApplyDerivedScalarResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                     const KRFxResultValuesBlock* pBaseResultBlock,
                                                     const KRFEMResultType& eBaseType,
                                                     const KRFEMResultDeriveOperation& eOperation,
                                                     KRFEMResultMappingType eMapping, KRDataScalarResult* pResult,
                                                     bool bRelative, bool bEngineeringStrain);
    [[nodiscard]] bool ApplyDerivedVectorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                     const KRFxResultValuesBlock* pBaseResultBlock,
                                                     const KRFEMResultType& eBaseType,
                                                     const KRFEMResultDeriveOperation& eOperation,
                                                     KRFEMResultMappingType eMapping, KRDataVectorResult* pResult,
                                                     bool bRelative, bool bEngineeringStrain);
    // One derived float per base item into pafOut (sized to the item
    // count) from iDim floats per item. For an absolute displacement
    // (displacement base, bRelative clear) paUndeformed holds, per base
    // item, the undeformed position of the node that receives it.
    static void ComputeDerivedScalarArray(const KRFEMResultDeriveOperation& eOperation, const KRFEMResultType& eBaseType,
                                          KRFEMResultMappingType eMapping, bool bRelative, bool bEngineeringStrain,
                                          const float* pfBase, int iDim, const KRVector* paUndeformed,
                                          KRFloatArray* pafOut);

    // ------------------------------------------------------------------
    // Stored display features (KRODataKRFxInterfaceFeatures.cpp)

    // The stored parts of the feature's state, one new result each appended
    // to the caller's array (kept there also on failure), and for a cutting
    // plane the state's grid (left untouched without one or on failure).
    // New-format blocks of any case answer first; without one the legacy
    // item of the current case does. A polygon that names a node outside its
    // node block, a values block shorter than its mapping needs or a grid
    // whose size does not fit its blocks fails with code 7.
    [[nodiscard]] bool GetCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                   KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                   KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetLegacyCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                         KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                         KRProgress* pProgress, KRError* pError);
    [[nodiscard]] bool GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                     KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                     KRError* pError) override;
    [[nodiscard]] bool GetLegacyIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                           KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                           KRError* pError);
    [[nodiscard]] bool GetIsoVolume(const KRIsoVolumeParameters& params, int iStateID,
                                    KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                    KRError* pError) override;
    [[nodiscard]] bool GetLegacyIsoVolume(const KRIsoVolumeParameters& params, int iStateID,
                                          KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                          KRError* pError);
    // The new-format block of that feature ID (or, for a block without one,
    // of that block ID), the first in block order; null when there is none
    // or a block before it does not read (code 7).
    KRFxPrecomputedCuttingPlaneBlock* GetPrecomputedCuttingPlaneBlock(int iID, KRError* pError);
    KRFxPrecomputedIsosurfaceBlock* GetPrecomputedIsosurfaceBlock(int iID, KRError* pError);
    KRFxPrecomputedIsovolumeBlock* GetPrecomputedIsovolumeBlock(int iID, KRError* pError);
    // Trace iTraceIndex of the group of the current case into the trace.
    [[nodiscard]] bool GetParticleTrace(int iTraceGroupID, int iTraceIndex, const KRParticleTraceParameters& params,
                                        int iStateID, KRParticleTraceData* pTrace, KRProgress* pProgress,
                                        KRError* pError) override;
    [[nodiscard]] bool GetLegacyParticleTrace(int iItemID, int iStateID, KRParticleTraceData* pTrace,
                                              KRProgress* pProgress, KRError* pError);
    // The stored fringes and vectors of a cut surface's state into the
    // result objects the caller gave; its face set and nodes stay.
    [[nodiscard]] bool GetCutSurface(const KRCutSurfaceParameters& params, int iStateID, KRCutSurfaceResult* pResult,
                                     KRProgress* pProgress, KRError* pError) override;
    // Vectors with a component above the single-precision undefined
    // threshold become the undefined vector.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(KRVectorArray* vecArray);

    // ---- Stored display items (...Features.cpp) ----
    // Whether the archive holds a display model only: the export type of its
    // file information, else the polygon-model flag of the first state.
    [[nodiscard]] bool IsDisplayModelOnly();
    // Whether the database holds stored items of the kind, of any case.
    [[nodiscard]] bool HasPrecomputedCuttingPlanes();
    [[nodiscard]] bool HasPrecomputedIsosurfaces();
    [[nodiscard]] bool HasPrecomputedIsovolumes();
    // The group IDs of the current case's stored particle trace groups (or,
    // without any, of its legacy trace items); empty after a block that
    // does not read.
    KRIntArray GetPrecomputedParticleTraceIDs();

    // ---- Registrations of stored display items (...Registrations.cpp) ----
    // The current case's stored items of the kind enter the manager with
    // their parameters (marked precomputed) and display attributes: the new
    // blocks' own settings first, then the legacy items' settings from the
    // case's legacy property groups. A new block answers to the ID its
    // geometry is found by (its feature ID, or its block ID when that is
    // -1); a legacy item to its item ID. An item whose ID the manager
    // refuses (in use, or no ID is free) is skipped and logged; blocks that
    // do not read are skipped silently. Cutting planes: enabled legacy clip
    // planes that no legacy plane names turn clipping on for the plane of
    // their normal lying furthest behind them. Isovolumes: a texture that
    // cannot be read ends the registration (logged).
    // The registries are the frame set's feature managers
    // (Database/KROStoredFeatureRegistry.h).
    void AddPrecomputedCuttingPlanes(KRStoredCutPlaneRegistry* pCutplaneManager);
    void AddPrecomputedIsosurfaces(KRStoredIsoSurfaceRegistry* pIsosurfaceManager);
    void AddPrecomputedIsovolumes(KRStoredIsoVolumeRegistry* pIsovolumeManager);
    // The first child group of the class (cutting plane 115, isosurface 116,
    // isovolume 129) whose context 1 is the ID; null when none.
    static const KRLegacyPropertyGroupAPI* FindFeatureExtractionGroup(const KRLegacyPropertyGroupAPI& groups,
                                                                      int iClassType, int iID);
    // The first part-attributes child group of the part type (context 1)
    // whose context 3 is the ID; null when none.
    static const KRLegacyPropertyGroupAPI* FindPartAttributesBlock(const KRLegacyPropertyGroupAPI& groups,
                                                                   int iPartType, int iID);
    // Visibility of a legacy isosurface or isovolume: the first of its
    // part-attributes groups that decides (draw style 7 hides, else the
    // visible flag); true when none does.
    [[nodiscard]] static bool IsIsoSurfaceGeometryVisible(const KRLegacyPropertyGroupAPI& groups, int iID);
    [[nodiscard]] static bool IsIsoVolumeGeometryVisible(const KRLegacyPropertyGroupAPI& groups, int iID);

    // ---- 2D plots (...Plots.cpp), one 2D plot data block per plot ----
    virtual int GetNum2DPlots() const;
    // Empty, -1, no names, false for a plot index without a readable block.
    virtual KRString GetPlotName(int iPlotIndex);
    virtual int GetPlotNumVariablesX(int iPlotIndex);
    virtual int GetPlotNumVariablesY(int iPlotIndex);
    virtual KRStringArray GetPlotVariableNamesX(int iPlotIndex);
    virtual KRStringArray GetPlotVariableNamesY(int iPlotIndex);
    [[nodiscard]] virtual bool GetPlotValues(int iPlotIndex, int iVariableIndex, KRFloatArray* pafValues);
    // The read block of the plot; null (logged) for a bad index or a block
    // that does not read.
    KRFx2DPlotDataBlock* Get2DPlotDataBlock(int iPlotIndex);

private:
    // Which reader decodes a stored part: its messages, mapping, source
    // indices, colour and expansion of legacy values.
    enum class StoredFeatureReader
    {
        CutPlane,
        LegacyCutPlane,
        IsoSurface,
        IsoVolume
    };
    // An isosurface or isovolume of a state: the new-format block of the
    // kind (unless bLegacyOnly), else the legacy item of the legacy type.
    template <class TBlock>
    [[nodiscard]] bool GetStoredIsoFeature(KRFxBlockType eBlockType, KRFxPrecomputedType eLegacyType,
                                           StoredFeatureReader eReader, const char* pszTitle, int iID, int iStateID,
                                           bool bLegacyOnly, KRFeatureExtractionResultPtrArray* papResults,
                                           KRError* pError);
    [[nodiscard]] bool ReadStoredFeatureParts(StoredFeatureReader eReader, int iFeatureID,
                                              const KRFxPrecomputedItemPartPtrArray& apParts,
                                              KRFeatureExtractionResultPtrArray* papResults, KRError* pError);
    [[nodiscard]] bool ReadStoredFeaturePart(StoredFeatureReader eReader, int iFeatureID,
                                             const KRFxPrecomputedItemPart* pPart,
                                             KRFeatureExtractionResultPtrArray* papResults, KRError* pError);
    [[nodiscard]] bool ReadStoredCutPlaneGrid(int iFeatureID, const KRFxPrecomputedGridFields& grid,
                                              KRCutPlaneGrid** ppGrid, KRError* pError);
    // The block of that kind and ID, read; null after a failure (code 9
    // with the message for a missing block, code 7 for one that does not
    // read).
    KRFxBlock* ReadStoredFeatureBlock(KRFxBlockType eType, int iBlockID, const zvl::String& sMissing,
                                      KRError* pError);
    // First-match lookup of the new-format feature blocks of one kind by
    // feature ID, built on first use.
    KRFxBlock* FindStoredFeatureBlock(KRFxBlockType eType, int iID, KRError* pError);
    // The ID a new-format feature block answers to: its feature ID, or its
    // block ID when the feature ID is -1.
    static int GetStoredFeatureKey(KRFxBlock* pBlock);
    // Legacy property groups of the current case, read into the (empty)
    // group object.
    void ReadStoredItemGroups(KRLegacyPropertyGroupAPI* pGroups);
    // Adds an item to a manager; the index, or -1 (logged) when the manager
    // refuses the ID.
    template <class TManager>
    int AddStoredItem(TManager* pManager, int iID, const char* pszKind, int iBlockID);
    // The legacy isosurfaces or isovolumes of the current case; fApply sets
    // what only the kind has from its feature-extraction group.
    struct LegacyIsoKind;
    template <class TManager, class FApply>
    void AddLegacyIsoItems(TManager* pManager, const LegacyIsoKind& kind, FApply fApply);
    struct StoredFeatureIndex
    {
        bool bBuilt = false;
        // A block that did not read ended the walk; later blocks are never
        // reached.
        bool bWalkFailed = false;
        std::map<int, KRFxBlock*> blocks;
    };

    // Scratch of node compaction while one geometry is built.
    struct GeometryScratch
    {
        std::vector<int> aiUsedMap; // all -1 between parts
        std::vector<int> aiOrder;
    };
    // bTakeElements: the block's last part of the geometry, which may take
    // its node references over (KRFxElementBlock::TakeFEMElements).
    KRDataFEMPart* CreateElementPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError, bool bBlockOrder,
                                     bool bTakeElements, std::vector<int>& aiUsedMap, std::vector<int>& aiOrder);
    // Reads the element or face-set block; a new part of it with its record
    // and ID, and the node block it names. Null (code set, logged) when the
    // block cannot be read or names no node block there is.
    KRDataFEMPart* StartPart(KRFxBlock& block, int iPartID, KRError* pError, KRFxNodeBlock** ppNodeBlock);

    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // The road every result getter follows (...Results.cpp): its kind,
    // Results block, state entry and values blocks.
    struct ResultRoad;
    // fDirect, when given, is offered each values block first: it places
    // the values itself (true with *pbPlaced set), leaves the block to
    // ReadBlock and fApply (true, *pbPlaced clear) or fails as a read does.
    [[nodiscard]] bool
    FollowResultRoad(const ResultRoad& road, const KRFEMResultSpec& spec, KRProgress* pProgress, KRError* pError,
                     const std::function<void(const KRFxResultBlock&)>& fStart,
                     const std::function<void(KRFxBlock&, const KRFxResultBlock&)>& fApply,
                     const std::function<bool(KRFxBlock&, const KRFxResultBlock&, bool*)>& fDirect = nullptr);
    // The road of a result kept per part: the geometry and the result
    // checked, the result sized to the geometry's parts (bSetID: and given
    // the result's ID) once the Results block is read, and every values
    // block of type TValues handed to fApply(geometry, part index, values,
    // Results block) with one part index built per call.
    // Stored scalars and vectors (bDirect) offer each values block to
    // PlaceValuesDirectly first.
    template <class TValues, bool bSetID, class TResult, class FApply>
    [[nodiscard]] bool FollowPartResultRoad(const ResultRoad& road, const KRFEMResultSpec& spec, TResult* pResult,
                                            KRProgress* pProgress, KRError* pError, const FApply& fApply,
                                            bool bDirect = false);
    // The values of a block that are exactly the nodes of one part, in
    // block order (no IDs, one part per node block, as a part that uses every
    // node of its block keeps them), read straight into one float array the
    // part keeps as its pending values or vectors (measured as they are
    // read, widened when first asked for): no copy is staged and no mapping
    // walked. *pbPlaced clear where the general road serves; false when the
    // values cannot be read.
    [[nodiscard]] bool PlaceValuesDirectly(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                           KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping,
                                           KRDataScalarResult& result, bool* pbPlaced);
    [[nodiscard]] bool PlaceValuesDirectly(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                           KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping,
                                           KRDataVectorResult& result, bool* pbPlaced);
    // A scalar or vector getter: a derived result through fGetDerived
    // (GetDerivedScalar or GetDerivedVector), a stored one along the road with
    // fApply (ApplyScalars or ApplyVectors).
    template <class TResult, class FGetDerived, class FApply>
    [[nodiscard]] bool FollowStoredOrDerivedRoad(const ResultRoad& road, const KRFEMResultSpec& spec, TResult* pResult,
                                                 KRProgress* pProgress, KRError* pError, FGetDerived fGetDerived,
                                                 FApply fApply);
    // A derived result's road: its base result's values blocks, each handed
    // to the member fApply (ApplyDerivedScalars or ApplyDerivedVectors) with
    // the base Results block's mapping, displacement and strain flags.
    template <class TResult, class FApply>
    [[nodiscard]] bool FollowDerivedRoad(int iBaseResultID, KRFEMResultType eBaseType,
                                         KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                         TResult* pResult, KRProgress* pProgress, KRError* pError, FApply fApply);
    void ApplyScalars(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                      const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping, KRDataScalarResult& result);
    void ApplyVectors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                      const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping, KRDataVectorResult& result);
    void ApplyTensors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                      const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping, KRDataTensorResult& result);
    void ApplyDisplacements(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                            const KRFxResultValuesBlock& block, KRDataDisplacements& result, bool bRelative);
    void ApplyVisibility(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                         const KRFxResultValuesBlock& block, KRDataVisibilityResult& result);
    void ApplyElementResults(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                             const KRFxPositionResultValuesBlock& block, KRDataElementResult& result);
    void ApplyDerivedScalars(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                             const KRFxResultValuesBlock& block, KRFEMResultType eBaseType,
                             KRFEMResultDeriveOperation eOperation, KRFEMResultMappingType eMapping,
                             KRDataScalarResult& result, bool bRelative, bool bEngineeringStrain);
    void ApplyDerivedVectors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                             const KRFxResultValuesBlock& block, KRFEMResultType eBaseType,
                             KRFEMResultDeriveOperation eOperation, KRFEMResultMappingType eMapping,
                             KRDataVectorResult& result, bool bRelative, bool bEngineeringStrain);
    // Sets the code (a KRError::ErrorCode) on the error object, logs the
    // message and answers false.
    bool Fail(KRError* pError, int iCode, const zvl::String& sMessage,
              const zvl::CodeLocation& location) const;
    // Steps shared by both opens once the archive is open: password, counts
    // (bFromDisk picks the disk form's checks and texts), case, database.
    // On success the new database object and the case record are handed out.
    [[nodiscard]] bool OpenSelectedCase(int iCaseID, bool bFromDisk, KRProgress* pProgress, KRError* pError,
                                        KRFxInfoCase* pCase);
    // Parses the database folder with that document path into a new object;
    // replaces the active database only on success.
    [[nodiscard]] bool ParseDatabase(const KRString& sDatabasePath, KRProgress* pProgress);
    // The active database's Geometry block, read; null after a failure
    // (code 9 when it is missing, the given code when it cannot be read).
    KRFxGeometryBlock* ReadGeometryBlock(KRError* pError, int iReadFailureCode);
    // Registers one derived result into the state lists held aside.
    void RegisterDerivedResult(KRDatabaseMetaData* pMetaData, KRFEMResultType eType, KRDataResultInfo* pBaseResultInfo,
                               KRFEMResultDeriveOperation eOperation, KRDataResultInfoINPArray* pResultInfoArray,
                               int iNewID, KRFxStateResultLists* pLists);
    // Drops the lookups that hold blocks of the active database.
    void ForgetResultBlockLookups();

    KRFxAccess* m_pAccess;
    KRFxZipMemFile* m_pMemFile;
    KRFxDatabase* m_pDatabase;
    KRString m_password;
    bool m_bReadShellsOnly;
    KRFxInfoCase m_currentCase;
    zvl::ref<zvl::Logger> m_logger;
    std::vector<KRDataResultInfo> m_derivedResultInfos;
    std::vector<std::vector<int>> m_geometryArrPartIdArr;
    GeometryScratch m_geometryScratch;

    // Lookups of the result meta data, over the active database's blocks.
    // Results blocks by (result type, result ID, section ID), the first in
    // block order; built on first use.
    std::map<std::tuple<int, int, int>, KRFxResultBlock*> m_resultBlocks;
    bool m_bResultBlocksIndexed = false;
    // Stored cutting planes, isosurfaces and isovolumes by feature ID.
    StoredFeatureIndex m_storedFeatureIndex[3];
};
