/*
 * The constructor starts with fringes and contour lines off; SetDefaults turns both on through the
 * storing setters.
 */
#include "DisplayModel/KROScalarAttributes.h"

KRScalarAttributes::KRScalarAttributes()
    : m_bFringes(false), m_fringesType(KR_FRINGES_RESULT), m_allUndefinedColor(0, 0, 0), m_bContourLines(false)
{}

void KRScalarAttributes::SetDefaults()
{
    SetFringes(true);
    SetFringesType(KR_FRINGES_AUTO);
    SetAllUndefinedColor(KRByteColor(150, 150, 150));
    SetContourLines(true);
}
