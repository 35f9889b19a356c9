#pragma once

// KRDataInterfaceMerged: several data interfaces (the sub-interfaces)
// presented as one. The states and results of all sub-interfaces are numbered
// into one global id space, consecutive from 1 per kind in sub-interface
// order; tables lead from a global id back to the owning sub-interface and the
// id the item has there (its local id), and every data request is forwarded
// to the owner with its ids translated. Results that several sub-interfaces
// describe alike (same name, kind, mapping, nature, derive operation, base
// kind, section name and rotational components) become one merged result.
// Models and geometries come from the first sub-interface, and geometry is
// always read from it.
//
// The sub-interfaces stay owned by whoever created them: the merged interface
// never opens, closes or deletes them. A sub-interface added with
// AddInterface takes part once GetMetaData has run again.

#include "Database/KRODataInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class KRDataResultInfo;
class KRDataStateInfo;

class KRDataInterfaceMerged : public KRDataInterface
{
public:
    // Where a global item lives.
    struct GlobalMetaItemIdInfo
    {
        uint64_t interfaceIndex;   // position of the owning sub-interface
        int localId;               // id of the item inside that sub-interface
    };

    // Global id -> owners; one entry per sub-interface result merged into a
    // key, in the order they were merged.
    using GlobalToLocalMap = std::multimap<int, GlobalMetaItemIdInfo>;
    // Local id -> global id of one sub-interface.
    using LocalToGlobalMap = std::map<int, int>;

    explicit KRDataInterfaceMerged(KRDataInterface* pFirst);
    ~KRDataInterfaceMerged() override;

    // Appends a sub-interface (no null or duplicate check).
    void AddInterface(KRDataInterface* pInterface);
    size_t GetNumInterfaces() const { return m_interfaces.size(); }

    // The factory side: "Merged Database"; any file list; a new merged
    // interface over the first sub-interface only, with this one's settings.
    KRDataInterfaceInfo GetInfo() const override;
    [[nodiscard]] bool IsDatabase(const KRStringArray& asFileNames) const override;
    KRDataInterface* CreateInterface() const override;

    // Does nothing: the sub-interfaces are opened by their owners.
    [[nodiscard]] bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) override;

    // Rebuilds the merged directory and the id tables from the sub-interfaces'
    // current directories; a sub-interface that fails contributes what it
    // delivered. The same global ids come out as long as the sub-interfaces
    // report the same directories.
    [[nodiscard]] bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;

    // Read from the first sub-interface, under the state's local id.
    [[nodiscard]] bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                                   KRError* pError) override;
    // Forwarded to the sub-interface owning the state, with local state and
    // result ids; false without a call when either id is not a global id or
    // the owner has no part in the merged result.
    [[nodiscard]] bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    [[nodiscard]] bool GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult, KRProgress* pProgress,
                                 KRError* pError) override;
    // As the others; a loaded result also gets the merged result's id, which
    // the database requires of displacements and visibility results.
    [[nodiscard]] bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress,
                                       KRError* pError) override;
    [[nodiscard]] bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                     KRProgress* pProgress, KRError* pError) override;
    [[nodiscard]] bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                        KRProgress* pProgress, KRError* pError) override;
    // One sub-query per sub-interface owning a requested state, in
    // sub-interface order; their values are appended in that order.
    [[nodiscard]] bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress* pProgress,
                             KRError* pError) override;

    // Table access. Types outside 1 to 6 have no tables (null, -1).
    const GlobalToLocalMap* GetResultGlobalToLocalMapping(KRFEMResultType eType) const;
    const LocalToGlobalMap* GetResultLocalToGlobalMapping(size_t interfaceIndex, KRFEMResultType eType) const;
    // The global id of a local result of a sub-interface, or -1.
    int GetGlobalResultID(size_t interfaceIndex, KRFEMResultType eType, int iLocalID) const;
    // The local id under which the sub-interface holds a merged result, or -1.
    int GetLocalResultID(size_t interfaceIndex, KRFEMResultType eType, int iGlobalID) const;

    // The index in the global list of the info's type of the merged result
    // the info joins: the first result alike in every compared property and
    // of the same name; -1 when there is none. The local directory is unused.
    static int SameResultIndex(const KRDatabaseMetaData* pLocalMeta, const KRDataResultInfo* pInfo,
                               const KRDatabaseMetaData* pGlobalMeta);

private:
    static constexpr size_t NUM_RESULT_TYPES = 6;
    struct MergeContext;

    void ClearTables();
    void MergeBaseResults(KRFEMResultType eType, const KRDatabaseMetaData& localMeta, KRDatabaseMetaData* pGlobalMeta,
                          MergeContext& context, size_t interfaceIndex);
    void MergeDerivedResults(KRFEMResultType eType, const KRDatabaseMetaData& localMeta,
                             KRDatabaseMetaData* pGlobalMeta, MergeContext& context, size_t interfaceIndex);
    // Merges one local result; false when a derived result's base has no
    // global id yet.
    [[nodiscard]] bool MergeResult(KRFEMResultType eType, const KRDataResultInfo& info, KRDatabaseMetaData* pGlobalMeta,
                                   MergeContext& context, size_t interfaceIndex);
    void MapPerStateResultIDs(KRDataStateInfo* pStateInfo, KRFEMResultType eType) const;
    void MergeStates(const KRDatabaseMetaData& localMeta, KRDatabaseMetaData* pGlobalMeta, MergeContext& context,
                     size_t interfaceIndex);

    // The owner and local ids of a result request; false when the request
    // names no global state or result, or the owner lacks the result.
    [[nodiscard]] bool LocalizeResultSpec(KRFEMResultType eType, const KRFEMResultSpec& spec,
                                          KRFEMResultSpec* pLocalSpec, KRDataInterface** ppOwner) const;
    template <class Result>
    [[nodiscard]] bool ForwardResult(KRFEMResultType eType, const KRFEMResultSpec& spec, Result* pResult,
                                     KRProgress* pProgress, KRError* pError,
                                     bool (KRDataInterface::*pfnGet)(const KRFEMResultSpec&, Result*, KRProgress*,
                                                                     KRError*));

    std::map<int, GlobalMetaItemIdInfo> m_stateGlobalToLocalMapping;
    std::array<GlobalToLocalMap, NUM_RESULT_TYPES> m_resultGlobalToLocalMappings;
    std::array<std::vector<LocalToGlobalMap>, NUM_RESULT_TYPES> m_resultLocalToGlobalMappings;
    std::vector<KRDataInterface*> m_interfaces;
};
