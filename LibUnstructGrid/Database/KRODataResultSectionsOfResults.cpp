// KRAddSectionsOfResults: the IDs listed so far in a hash set, so a list of
// many results over few sections is completed in one pass.

#include "Database/KRODataResultSectionsOfResults.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataResultSectionInfo.h"

#include <unordered_set>

// Works in place: existing sections keep their position and name, and new ones are appended behind
// them. A second call with the same lists adds nothing.
void KRAddSectionsOfResults(KRDataResultSectionInfoINPArray* paSections, const KRDataResultInfoINPArray* paScalars,
                            const KRDataResultInfoINPArray* paVectors)
{
    if (!paSections)
        return;
    // Seeded with the sections already present, so that these are not added again.
    std::unordered_set<int> listed;
    for (int i = 0; i < paSections->GetSize(); ++i)
        if (const KRDataResultSectionInfo* pSection = paSections->GetAt(i))
            listed.insert(pSection->GetID());
    for (const KRDataResultInfoINPArray* paInfos : {paScalars, paVectors})
    {
        for (int i = 0; paInfos && i < paInfos->GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = paInfos->GetAt(i);
            if (!pInfo)
                continue;
            const KRIntArray& aiSections = pInfo->GetResultSectionIDs();
            for (int k = 0; k < aiSections.GetNumItems(); ++k)
            {
                const int iSectionID = aiSections[k];
                // The insert both tests and records the ID. With section 1 listed and results
                // naming 1, 3, 3, only the first 3 adds an entry, "Section 3". Negative IDs are
                // dropped before they reach the set.
                if (iSectionID < 0 || !listed.insert(iSectionID).second)
                    continue;
                KRDataResultSectionInfo* pSection = new KRDataResultSectionInfo;
                pSection->SetID(iSectionID);
                pSection->SetName(KRString::MakeForm("Section %d", iSectionID));
                paSections->Add(pSection);
            }
        }
    }
}
