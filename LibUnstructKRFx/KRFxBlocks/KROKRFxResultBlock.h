#pragma once

// KRFxResultBlock: one result: name, identity, kind, mapping, derivation,
// free-form attributes and, per state, the values blocks holding its
// numbers. Its attributes are meta data, read while the database parses.
// State entries are found by state ID through an index built on first use.

#include "Foundation/KROIdentifiers.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"

#include <map>
#include <unordered_map>

class KRIntArray;
class KRStringArray;

// Orders attribute names for the result's attribute map.
struct KRFxResultAttributeLess
{
    bool operator()(const KRString& a, const KRString& b) const { return a.Compare(b) < 0; }
};

class KRFxResultBlock : public KRFxBlock
{
public:
    KRFxResultBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxResultBlock() override;
    KRFxResultBlock(const KRFxResultBlock&) = delete;
    KRFxResultBlock& operator=(const KRFxResultBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;
    [[nodiscard]] bool ReadMetaData() override;

    const KRString& GetName() const { return m_name; }
    void SetName(const KRString& sName) { m_name = sName; }
    KRFEMResultType GetResultType() const { return m_resultType; }
    void SetResultType(KRFEMResultType eType) { m_resultType = eType; }
    KRFEMStrainType GetStrainType() const { return m_strainType; }
    void SetStrainType(KRFEMStrainType eType) { m_strainType = eType; }
    KRFEMResultMappingType GetResultMapping() const { return m_mapping; }
    void SetResultMapping(KRFEMResultMappingType eMapping) { m_mapping = eMapping; }
    KRResultID GetResultID() const { return m_resultID; }
    void SetResultID(KRResultID id) { m_resultID = id; }
    float GetDefaultScaleFactor() const { return m_fDefaultScaleFactor; }
    void SetDefaultScaleFactor(float fFactor) { m_fDefaultScaleFactor = fFactor; }
    [[nodiscard]] bool GetRelativeDisplacementResults() const { return m_bRelativeDisplacements; }
    void SetRelativeDisplacementResults(bool bRelative) { m_bRelativeDisplacements = bRelative; }
    int GetBaseResultID() const { return m_iBaseResultID; }
    void SetBaseResultID(int iID) { m_iBaseResultID = iID; }
    KRFEMResultDeriveOperation GetDeriveOperation() const { return m_deriveOperation; }
    void SetDeriveOperation(KRFEMResultDeriveOperation eOperation) { m_deriveOperation = eOperation; }
    KRFEMResultType GetBaseResultType() const { return m_baseResultType; }
    void SetBaseResultType(KRFEMResultType eType) { m_baseResultType = eType; }

    // A name already present keeps its value.
    void AddAttribute(const KRString& sName, const KRString& sValue);
    KRStringArray GetAttributeNames() const;
    KRString GetAttribute(const KRString& sName) const;

    // Takes ownership of the entry.
    bool AddState(KRFxResultState* pState);
    int GetNumStates() const { return m_apStates.GetSize(); }
    KRFxResultState* GetState(int iIndex);
    const KRFxResultState* GetState(int iIndex) const;
    // A single entry of state -1 serves every state; otherwise the first
    // entry of the state, or null.
    KRFxResultState* GetStateByID(int iStateID);
    const KRFxResultState* GetStateByID(int iStateID) const;
    KRIntArray GetStateIDs() const;

private:
    void ReadAttributes(const zvl::XmlElement* pRoot);
    int FindStateIndex(int iStateID) const;

    KRString m_name;
    KRFEMResultType m_resultType;
    KRFEMStrainType m_strainType;
    KRFEMResultMappingType m_mapping;
    KRResultID m_resultID;
    float m_fDefaultScaleFactor;
    bool m_bRelativeDisplacements;
    std::map<KRString, KRString, KRFxResultAttributeLess> m_attributes;
    int m_iBaseResultID;
    KRFEMResultDeriveOperation m_deriveOperation;
    KRFEMResultType m_baseResultType;
    KRFxResultStatePtrArray m_apStates;
    mutable std::unordered_map<int, int> m_stateIndex;
};
