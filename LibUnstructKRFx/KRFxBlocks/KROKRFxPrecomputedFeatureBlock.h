/*
 * Holds the settings and the owned states common to three kinds of precomputed feature and
 * converts them to and from XML. A derived block obtains the root element, handles its own
 * attributes and calls the Read or Write helpers for the rest. The state type selects the format
 * at compile time: one that derives from the grid fields also gets a grid per state. The helpers
 * share the surface colour, so ReadMaterial must run before ReadStates.
 */
#pragma once

// KRFxPrecomputedFeatureBlock: what the precomputed cutting plane,
// isosurface and isovolume blocks share: the case and feature IDs, the
// mapped results, the surface material and draw style, and the per-state
// part records (with, for cutting planes, the part colours and the grid).
// Each block writes its own root attributes in its own order through the
// helpers here.

#include "Foundation/KROColor.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedGridFields.h"
#include "KRFxBlocks/KROKRFxPrecomputedStateList.h"
#include "KRFxBlocks/KROKRFxPrecomputedXml.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlString.h"
#include "zvlXmlElement.h"

#include <type_traits>

// TState must offer iStateID and apParts and be default constructible, since ReadStates creates
// its states with new.
template <class TState, class TArray>
class KRFxPrecomputedFeatureBlock : public KRFxBlock
{
public:
    KRFxPrecomputedFeatureBlock(KRFxDatabase* pDatabase, int iID) : KRFxBlock(pDatabase, iID) {}
    // The pointer array releases nothing by itself, so the states have to be deleted here.
    ~KRFxPrecomputedFeatureBlock() override { m_states.DeleteAll(); }

    // Deletes the states and clears the read flag; the settings stay.
    void FreeBlock() override
    {
        m_states.DeleteAll();
        // With the flag cleared, the next ReadBlock parses the block again instead of returning
        // early.
        m_bRead = false;
    }

    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iID) { m_iCaseID = iID; }
    int GetMapScalarResultID() const { return m_iMapScalarResultID; }
    int GetMapVectorResultID() const { return m_iMapVectorResultID; }
    KRByteColor GetSurfaceColor() const { return m_surfaceColor; }
    void SetSurfaceColor(const KRByteColor& color) { m_surfaceColor = color; }
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float fOpacity) { m_fOpacity = fOpacity; }
    float GetSpecularIntensity() const { return m_fSpecularIntensity; }
    void SetSpecularIntensity(float fIntensity) { m_fSpecularIntensity = fIntensity; }
    KRString GetDrawStyle() const { return m_sDrawStyle; }
    void SetDrawStyle(const KRString& sStyle) { m_sDrawStyle = sStyle; }

    int GetNumStates() const { return m_states.GetSize(); }
    // The block keeps ownership: the pointer dangles after FreeBlock, a new ReadStates or the
    // block's destruction.
    TState* GetState(int iIndex) { return m_states.Get(iIndex); }
    const TState* GetState(int iIndex) const { return m_states.Get(iIndex); }
    // The first state of that ID; no state serves every state here.
    TState* GetStateByID(int iStateID) const { return m_states.FindByID(iStateID, false); }
    // Takes the state over.
    bool AddState(TState* pState) { return m_states.Add(pState); }

protected:
    // True for KRFxPrecomputedCuttingPlaneState, which derives from the grid fields, and false for
    // KRFxPrecomputedIsosurfaceState, which doesn't. Giving a state type that base is enough to
    // switch its XML format.
    static constexpr bool sm_bCuttingPlane = std::is_base_of<KRFxPrecomputedGridFields, TState>::value;

    void WriteMaterial(zvl::XmlElement* pRoot) const
    {
        pRoot->setAttributeBool(zvl::String("SurfaceVisible"), m_bShowSurface);
        KRFxPrecomputedXml::SetColor(pRoot, zvl::String("SurfaceColor"), m_surfaceColor);
        pRoot->setAttributeFloat(zvl::String("Opacity"), m_fOpacity);
        pRoot->setAttributeFloat(zvl::String("SpecularIntensity"), m_fSpecularIntensity);
    }
    // The fallbacks equal the member initialisers at the end of the class, so a root without these
    // attributes looks like a new block: visible, white, opacity 1.0, specular intensity 0.5.
    // Change both places together.
    void ReadMaterial(const zvl::XmlElement* pRoot)
    {
        m_bShowSurface = pRoot->getAttributeBool(zvl::String("SurfaceVisible"), true);
        m_surfaceColor = KRFxPrecomputedXml::GetColor(pRoot, zvl::String("SurfaceColor"), KRByteColor(255, 255, 255));
        m_fOpacity = pRoot->getAttributeFloat(zvl::String("Opacity"), 1.0f);
        m_fSpecularIntensity = pRoot->getAttributeFloat(zvl::String("SpecularIntensity"), 0.5f);
    }
    void WriteDrawStyle(zvl::XmlElement* pRoot) const
    {
        pRoot->setAttributeString(zvl::String("DrawStyle"), KRZvlConvertApi::toString(m_sDrawStyle));
    }
    void ReadDrawStyle(const zvl::XmlElement* pRoot)
    {
        m_sDrawStyle =
            KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("DrawStyle"), zvl::String("surface")));
    }
    // Adds one State child per entry, in list order; an empty list adds none and succeeds. On
    // false, the children added so far remain under pRoot, so the caller must drop the document.
    // If the second of three entries is null, for instance, the first State element is already
    // there.
    [[nodiscard]] bool WriteStates(zvl::XmlElement* pRoot) const
    {
        for (int i = 0; i < m_states.GetSize(); ++i)
        {
            const TState* pState = m_states.Get(i);
            ZVL_ASSERT_RETURN(pState, false);
            zvl::XmlElement* pElement = pRoot->addChildElement(zvl::String("State"), zvl::String());
            if (!pElement) return false;
            pElement->setAttributeInt(zvl::String("ID"), pState->iStateID);
            if (!KRFxPrecomputedXml::WriteParts(pState->apParts, pElement, sm_bCuttingPlane)) return false;
            // The discarded branch isn't instantiated, so a state type without grid fields needn't
            // fit the WriteGrid call.
            if constexpr (sm_bCuttingPlane)
            {
                if (!KRFxPrecomputedXml::WriteGrid(*pState, pElement)) return false;
            }
        }
        return true;
    }
    // Every read starts from an empty state list.
    void ReadStates(const zvl::XmlElement* pRoot)
    {
        // This also deletes states that were added through AddState before the read.
        m_states.DeleteAll();
        const zvl::String sState("State");
        for (const zvl::XmlElement* pElement = pRoot->firstChildElement(sState); pElement;
             pElement = pElement->nextSiblingElement(sState))
        {
            TState* pState = new TState();
            pState->iStateID = pElement->getAttributeInt(zvl::String("ID"), -1);
            // Passes on the current surface colour. If the root has (255, 0, 0) but ReadMaterial
            // hasn't run yet, a new block would hand over its initial (255, 255, 255) instead.
            KRFxPrecomputedXml::ReadParts(pElement, &pState->apParts, sm_bCuttingPlane, m_surfaceColor);
            if constexpr (sm_bCuttingPlane) KRFxPrecomputedXml::ReadGrid(pElement, pState);
            m_states.Add(pState);
        }
    }

    int m_iCaseID = -1;
    // Each derived block stores this under its own attribute name: CuttingPlaneID, IsosurfaceID or
    // IsovolumeID.
    int m_iFeatureID = -1;
    int m_iMapScalarResultID = -1;
    int m_iMapVectorResultID = -1;
    // Visibility of the whole feature; the isovolume block exposes the same flag as its volume's
    // visibility.
    bool m_bShowSurface = true;
    KRByteColor m_surfaceColor = KRByteColor(255, 255, 255);
    float m_fOpacity = 1.0f;
    float m_fSpecularIntensity = 0.5f;
    KRString m_sDrawStyle = KRString("surface");
    KRFxPrecomputedStateList<TState, TArray> m_states;
};
