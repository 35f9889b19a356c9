#pragma once

// KRFxLegacyPropertyConverter: turns the legacy property groups of a result
// file or an older KRFx case (the direct children of one root group) into a
// new collection of KRFx property sets, so that everything downstream deals
// with the property schema only. Built over a borrowed tree and the meta data
// of the open database, used for one call, dropped; it reads no file, logs
// nothing and keeps nothing after the call.
//
// The collection's sets stay in the order the steps append them: result and
// state selection, colour mappers with their legends (ascending result id),
// scalar, vector and particle-trace settings, set selection, then the main
// pass over the groups (background, camera, overlay images, viewer, mirror,
// part settings, cutting planes, isosurfaces, isovolumes) and the projection.
//
// Speed: the lookups that tie one group to others (the part attributes of a
// cutting plane, isosurface or isovolume, the attribute group of a particle
// trace, node averaging, result membership) are answered from per-call tables
// built in one pass (KRFxLegacyGroupLookups), with the first-match answers of
// a walk over all groups; a tree of n groups converts in O(n log n).

#include "zvlRef.h"

#include <vector>

class KRDatabaseMetaData;
class KRFxLegacyGroupLookups;
class KRFxPropDef;
class KRLegacyPropertyGroupAPI;
class KRPropertyValue;

namespace zvl {
class PropertySet;
class PropertySetCollection;
class String;
} // namespace zvl

// The groups that configure the colouring of one scalar result: its scalar
// settings, its scalar colour legend and that legend's levels (in tree
// order). Borrowed from the converter's tree.
class KRFxLPC_ScalarSettingsBundleAPI
{
public:
    KRFxLPC_ScalarSettingsBundleAPI();
    KRFxLPC_ScalarSettingsBundleAPI(const KRFxLPC_ScalarSettingsBundleAPI& other);
    KRFxLPC_ScalarSettingsBundleAPI& operator=(const KRFxLPC_ScalarSettingsBundleAPI& other);
    ~KRFxLPC_ScalarSettingsBundleAPI();

    const KRLegacyPropertyGroupAPI* m_pScalarSettings;
    const KRLegacyPropertyGroupAPI* m_pColorLegendSettings;
    std::vector<const KRLegacyPropertyGroupAPI*> m_apColorLegendLevels;
};

class KRFxLegacyPropertyConverter
{
public:
    // Stores the two references; both must stay alive and unchanged for the
    // whole conversion.
    KRFxLegacyPropertyConverter(const KRLegacyPropertyGroupAPI& rootGroup, const KRDatabaseMetaData& metaData);

    // The whole conversion: a new collection, never null, empty when nothing
    // converts. Two calls on the same inputs give equal collections.
    zvl::ref<zvl::PropertySetCollection> convertToKRFx3Properties() const;

    // The same conversion with every lookup answered by walking the groups
    // again, as the format's first converter did (quadratic in the number of
    // groups): the reference that the indexed conversion is checked and
    // timed against.
    zvl::ref<zvl::PropertySetCollection> convertByWalkingGroups() const;

    // Conversion helpers shared by the steps.
    // The first set of the class type in the collection; when there is none a
    // new empty one, appended.
    static zvl::PropertySet* gocPropertySetOfClass(const zvl::String& classType,
                                                   zvl::PropertySetCollection* propSetCollection);
    // Copies a legacy value into the set under the definition's keyword by
    // the definition's type (INT, UINT, DOUBLE, FLOAT, BOOL, VEC3D); nothing
    // without a value.
    static void setFromKrPropertyValue(zvl::PropertySet* propertySet, const KRFxPropDef& propDef,
                                       const KRPropertyValue* krPropVal);
    // Writes a legacy result id (its result-id part; the section is dropped)
    // or a legacy int as an int; nothing without a value.
    static void setIntFromKrPropertyValueResultId(zvl::PropertySet* propertySet, const KRFxPropDef& propDef,
                                                  const KRPropertyValue* krPropVal);

    // The tests that choose a result's colour mapper (the bundle's groups).
    [[nodiscard]] bool hasDifferentTopAndBottomColorLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const;
    [[nodiscard]] bool hasUniformLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const;
    [[nodiscard]] bool hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const;
    [[nodiscard]] bool hasEqualSizeLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const;

private:
    class SetCache;
    class LevelColorCache;

    // The test with the built-in level colours of each (level count,
    // colouring) built once per cache.
    [[nodiscard]] bool hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle,
                                                  LevelColorCache* pCache) const;

    zvl::ref<zvl::PropertySetCollection> convert(const KRFxLegacyGroupLookups& lookups) const;

    // The steps, in call order.
    void processResultSelection(const KRFxLegacyGroupLookups& lookups, zvl::PropertySetCollection* propSetCollection,
                                bool* pbContourResultSelected) const;
    void processStateSelection(const KRFxLegacyGroupLookups& lookups,
                               zvl::PropertySetCollection* propSetCollection) const;
    void produceColorMappers(const KRFxLegacyGroupLookups& lookups, zvl::PropertySetCollection* propSetCollection) const;
    void processScalarSettings(const KRFxLegacyGroupLookups& lookups,
                               zvl::PropertySetCollection* propSetCollection) const;
    void processVectorSettings(const KRFxLegacyGroupLookups& lookups,
                               zvl::PropertySetCollection* propSetCollection) const;
    void processParticleTraces(const KRFxLegacyGroupLookups& lookups,
                               zvl::PropertySetCollection* propSetCollection) const;
    void processSets(const KRFxLegacyGroupLookups& lookups, SetCache* pSets) const;
    void processMainPass(const KRFxLegacyGroupLookups& lookups, bool bContourResultSelected, SetCache* pSets) const;

    // Main pass conversions of one group each.
    void convertLogoAndViewDescription(const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const;
    void convertPartAttributes(const KRLegacyPropertyGroupAPI& group, bool bContourResultSelected,
                               SetCache* pSets) const;
    void convertCuttingPlane(const KRFxLegacyGroupLookups& lookups, const KRLegacyPropertyGroupAPI& group,
                             SetCache* pSets) const;
    void convertIsosurface(const KRFxLegacyGroupLookups& lookups, const KRLegacyPropertyGroupAPI& group,
                           SetCache* pSets) const;
    void convertIsovolume(const KRFxLegacyGroupLookups& lookups, const KRLegacyPropertyGroupAPI& group,
                          SetCache* pSets) const;
    void convertMirrorSettings(const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const;

    const KRLegacyPropertyGroupAPI& m_rootGroup;
    const KRDatabaseMetaData& m_metaData;
};
