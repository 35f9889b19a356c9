/*
 * Fills the source record held by a render part. Each method finds the record by a dynamic_cast of
 * the object in the slot, so an empty slot and an object of another class both count as having no
 * record.
 */
#include "KROZvlPartSourceInfoWriter.h"

#include "zvlAssert.h"
#include "zvlPart.h"

void KRZvlPartSourceInfoWriter::writeCoreInfo(zvl::Part* part, KREntityType entityType, int entityId, int femModelId,
                                              int masterPartFrameSetIndex, unsigned long /*primitiveCount*/)
{
    ZVL_ASSERT_RETURN(part, );
    KRZvlPartSourceInfo* srcInfo = dynamic_cast<KRZvlPartSourceInfo*>(part->sourceInfo());
    if (!srcInfo)
    {
        // Another class in the slot is misuse; the record replaces it.
        ZVL_ASSERT(part->sourceInfo() == NULL);
        srcInfo = new KRZvlPartSourceInfo;
        part->setSourceInfo(srcInfo);
    }
    // A record that was already there is reused: these four fields are overwritten, while its
    // clipping plane index and splitting flag keep their earlier values.
    srcInfo->m_entityType = entityType;
    srcInfo->m_entityId = entityId;
    srcInfo->m_femModelId = femModelId;
    srcInfo->m_masterPartFrameSetIndex = masterPartFrameSetIndex;
}

void KRZvlPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(zvl::Part* part, int planeIndex)
{
    ZVL_ASSERT_RETURN(part, );
    KRZvlPartSourceInfo* srcInfoObj = dynamic_cast<KRZvlPartSourceInfo*>(part->sourceInfo());
    // Nothing is attached here, so a part without a record stays as it was.
    ZVL_ASSERT_RETURN(srcInfoObj, );
    srcInfoObj->m_disableClippingAgainstPlaneIndex = planeIndex;
}

void KRZvlPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(zvl::Part* part, bool isSplittingArtifact)
{
    ZVL_ASSERT_RETURN(part, );
    KRZvlPartSourceInfo* srcInfoObj = dynamic_cast<KRZvlPartSourceInfo*>(part->sourceInfo());
    ZVL_ASSERT_RETURN(srcInfoObj, );
    srcInfoObj->m_isPartOptimizerSplittingArtifact = isSplittingArtifact;
}
