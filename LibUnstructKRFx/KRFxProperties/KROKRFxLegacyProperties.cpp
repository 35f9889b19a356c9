/*
 * Turns the XML form of the legacy properties into group objects in two nested walks.
 * CreateProperties empties the case group, then makes one child group per accepted element, and
 * GetPropertyGroup fills that child from the element's properties. Class types go through the name
 * table twice: once to turn text into a number, once to decide whether a group may have that
 * number. Bad entries are dropped one at a time, so a damaged element does not stop the elements
 * after it.
 */
#include "KRFxProperties/KROKRFxLegacyProperties.h"

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropDoc.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROString.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

namespace {

// One row pairs the spelling in the file with the class type constant. The table is searched in
// both directions, so a class added here becomes both readable by name and acceptable as a number.
struct KRFxLegacyClassTypeName
{
    const wchar_t* pszName;
    int iClassType;
};

// The class type names the file uses; no name stands for 106.
const KRFxLegacyClassTypeName s_aKRFxLegacyClassTypeNames[] = {
    {L"KR_CT_VIEW_CASE", KR_CT_VIEW_CASE},
    {L"KR_CT_VIEW_SETTINGS", KR_CT_VIEW_SETTINGS},
    {L"KR_CT_BACKGROUND", KR_CT_BACKGROUND},
    {L"KR_CT_ANIMATION_CONTROL", KR_CT_ANIMATION_CONTROL},
    {L"KR_CT_ANIMATION_FRAME", KR_CT_ANIMATION_FRAME},
    {L"KR_CT_NAVIGATION_SETUP", KR_CT_NAVIGATION_SETUP},
    {L"KR_CT_FRAME_SET_ATTRIBUTES", KR_CT_FRAME_SET_ATTRIBUTES},
    {L"KR_CT_SCALAR_SETTINGS", KR_CT_SCALAR_SETTINGS},
    {L"KR_CT_VECTOR_SETTINGS", KR_CT_VECTOR_SETTINGS},
    {L"KR_CT_COLOR_LEGEND_SETTINGS", KR_CT_COLOR_LEGEND_SETTINGS},
    {L"KR_CT_COLOR_LEGEND_LEVEL", KR_CT_COLOR_LEGEND_LEVEL},
    {L"KR_CT_CLIPPING_SETTINGS", KR_CT_CLIPPING_SETTINGS},
    {L"KR_CT_SET_ATTRIBUTES", KR_CT_SET_ATTRIBUTES},
    {L"KR_CT_FRAME_GENERATOR_SETTINGS", KR_CT_FRAME_GENERATOR_SETTINGS},
    {L"KR_CT_CUTPLANE", KR_CT_CUTPLANE},
    {L"KR_CT_ISO_SURFACE", KR_CT_ISO_SURFACE},
    {L"KR_CT_PARTICLE_TRACE", KR_CT_PARTICLE_TRACE},
    {L"KR_CT_PARTICLE_TRACE_ATTRIBUTES", KR_CT_PARTICLE_TRACE_ATTRIBUTES},
    {L"KR_CT_PART_ATTRIBUTES", KR_CT_PART_ATTRIBUTES},
    {L"KR_CT_MIRROR_SETTINGS", KR_CT_MIRROR_SETTINGS},
    {L"KR_CT_CUT_SURFACE", KR_CT_CUT_SURFACE},
    {L"KR_CT_VIEW_TEXT", KR_CT_VIEW_TEXT},
    {L"KR_CT_ANNOTATION", KR_CT_ANNOTATION},
    {L"KR_CT_PARTICLE_TRACE_METHOD", KR_CT_PARTICLE_TRACE_METHOD},
    {L"KR_CT_EMBEDDED_2D_PLOT", KR_CT_EMBEDDED_2D_PLOT},
    {L"KR_CT_EMBEDDED_2D_PLOT_CURVE", KR_CT_EMBEDDED_2D_PLOT_CURVE},
    {L"KR_CT_NAVIGATION_CUBE", KR_CT_NAVIGATION_CUBE},
    {L"KR_CT_LIGHTING", KR_CT_LIGHTING},
    {L"KR_CT_ISO_VOLUME", KR_CT_ISO_VOLUME},
};

// A class type a legacy group accepts: one of the named ones or a user class.
bool IsKRFxLegacyGroupClassType(int iClassType)
{
    // User classes form an open range from the base upwards and need no table row.
    if (iClassType >= KR_CT_USER_CLASS_BASE) return true;
    for (const KRFxLegacyClassTypeName& entry : s_aKRFxLegacyClassTypeNames)
        if (entry.iClassType == iClassType) return true;
    return false;
}

} // namespace

// Names are tried first and the comparison is exact; other text is read as a number. Both
// "KR_CT_SCALAR_SETTINGS" and "108" therefore give 108. The result is not checked here; the caller
// has to test whether a group can take it.
int KRKRFxLegacyProperties::GetClassTypeFromString(const zvl::String& sClassType)
{
    for (const KRFxLegacyClassTypeName& entry : s_aKRFxLegacyClassTypeNames)
        if (sClassType == entry.pszName) return entry.iClassType;
    return sClassType.toInt(0);
}

bool KRKRFxLegacyProperties::CreateProperties(const zvl::XmlDocument& doc, KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    if (!pViewCaseGroup) return false;
    // The old contents go before the document is looked at, so a document without the expected
    // root leaves an empty case group and still returns true.
    pViewCaseGroup->DeleteAllGroups();
    pViewCaseGroup->DeleteAllProperties();
    pViewCaseGroup->SetID(1);
    pViewCaseGroup->SetClassType(KR_CT_VIEW_CASE);

    const zvl::XmlElement* pRoot = doc.getRootElement(zvl::String("KRPropertyGroupAPICollection"));
    if (!pRoot) return true;

    const zvl::String sGroupName("KRPropertyGroupAPI");
    const zvl::String sClassTypeName("KRClassType");
    const zvl::String sIDName("ID");
    const zvl::String sContextName("Contextlist");
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(sGroupName); pElement;
         pElement = pElement->nextSiblingElement(sGroupName))
    {
        // A group needs an ID of 0 or more and a class type a group can
        // take; the file gives both, so one without is skipped like an
        // unknown property.
        const int iClassType = GetClassTypeFromString(pElement->getAttributeString(sClassTypeName, zvl::String()));
        // A missing ID reads as -1 and fails the test below, while an ID of 0 is accepted.
        const int iID = pElement->getAttributeInt(sIDName, -1);
        if (iID < 0 || !IsKRFxLegacyGroupClassType(iClassType)) continue;

        zvl::ref<KRLegacyPropertyGroupAPI> pGroup(new KRLegacyPropertyGroupAPI);
        // The class type has to be set before the context is read, because the number of context
        // items compared below is that of the group's class.
        pGroup->SetClassType(iClassType);
        pGroup->SetID(iID);
        // A refused group is dropped together with its context and properties; the local reference
        // releases it at the end of this round.
        if (!pViewCaseGroup->AddGroup(pGroup.p())) continue;

        if (const zvl::XmlElement* pContext = pElement->firstChildElement(sContextName))
        {
            KRIntArray aiContext;
            KRFxAccess::GetIntArray(pContext, &aiContext);
            // A list of another length than the class's is ignored: the group
            // keeps its unset context.
            if (aiContext.GetNumItems() > 0 && aiContext.GetNumItems() == pGroup->GetNumContextItems())
                pGroup->SetContext(aiContext);
        }
        // Its arguments are the element and the group just made.
        static_cast<void>(GetPropertyGroup(pElement, pGroup.p()));
    }
    // The result of GetPropertyGroup is discarded above, so a group whose reading stopped early
    // stays in the tree with the values read up to then.
    return true;
}

bool KRKRFxLegacyProperties::GetPropertyGroup(const zvl::XmlElement* pGroupElement,
                                              KRLegacyPropertyGroupAPI* pGroup) const
{
    ZVL_ASSERT_RETURN(pGroupElement && pGroup, false);
    const KRLegacyAPIPropDocDirectory* pDictionary = KRAPIGetLegacyPropDocDirectory();
    ZVL_ASSERT_RETURN(pDictionary, false);

    const zvl::String sPropertyName("Property");
    const zvl::String sIDName("ID");
    const zvl::String sValueName("Value");
    for (const zvl::XmlElement* pElement = pGroupElement->firstChildElement(sPropertyName); pElement;
         pElement = pElement->nextSiblingElement(sPropertyName))
    {
        const KRString sID = KRZvlConvertApi::toKRString(pElement->getAttributeString(sIDName, zvl::String()));
        KRString sValue = KRZvlConvertApi::toKRString(pElement->getAttributeString(sValueName, zvl::String()));

        int iPropertyID = -1;
        KRPropertyType eType = KR_PT_UNDEFINED;
        // The dictionary has precedence: a known token supplies both the property ID and the type,
        // and the value text is used whole, colons included.
        if (const KRLegacyAPIPropDoc* pRow = pDictionary->GetPropertyObject(sID))
        {
            iPropertyID = pRow->m_iID;
            eType = pRow->m_iType;
        }
        else
        {
            const int iNumber = sID.AsInt(0);
            // Without a dictionary row only a user property number is usable; other IDs are
            // skipped and the loop goes on with the next property.
            if (!KRLegacyPropertyGroupAPI::IsUserProperty(iNumber)) continue;
            iPropertyID = iNumber;
            // "type:value"; without a colon the whole text is the type.
            const KRString sType = sValue.GetFirstToken(L':');
            // The rest can be taken only after GetFirstToken has split off the type. For "3:1.5"
            // the type text is "3" and the value becomes "1.5"; a type text that is no number
            // falls back to the string type.
            sValue = sValue.GetRest();
            eType = static_cast<KRPropertyType>(sType.AsInt(KR_PT_STRING));
        }
        // The property is created before its text is parsed, so text that does not fit leaves an
        // unset property in the group and does not end the loop. Only a failed creation does, and
        // values added earlier remain.
        KRPropertyValue* pValue = pGroup->AddCreateProperty(iPropertyID, false);
        if (!pValue) return false;
        // A value of a type it cannot take from text stays unset.
        static_cast<void>(pValue->SetFromString(sValue, eType));
    }
    return true;
}
