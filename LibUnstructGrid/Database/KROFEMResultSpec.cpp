/*
 * Members are defined here, where KRDataFEMGeometry is a complete type, because the header only
 * forward-declares the class its counted reference releases.
 */
#include "Database/KROFEMResultSpec.h"

#include "DataModel/KRODataFEMGeometry.h"

KRFEMResultSpec::KRFEMResultSpec() = default;

KRFEMResultSpec::KRFEMResultSpec(const KRFEMResultSpec& other) = default;

KRFEMResultSpec& KRFEMResultSpec::operator=(const KRFEMResultSpec& other) = default;

KRFEMResultSpec::~KRFEMResultSpec() = default;

void KRFEMResultSpec::SetFEMGeometry(KRDataFEMGeometry* pGeometry)
{
    m_geometry = pGeometry;
}
