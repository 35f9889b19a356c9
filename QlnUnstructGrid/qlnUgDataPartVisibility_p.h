/*
 * Ties a DataPartVisibility to its engine visibility result, which is made together with this
 * object and can be replaced later, even by null.
 */
#pragma once

#include "qlnUgDataPartVisibility.h"

#include "DataModel/KRODataVisibilityResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataPartVisibilityPrivate
{
public:
    DataPartVisibilityPrivate() : m_krPart(new KRDataPartVisibilityResult) {}

    KRDataPartVisibilityResult* krPart() const { return m_krPart.p(); }
    void setKRPart(KRDataPartVisibilityResult* krPart) { m_krPart = krPart; }

private:
    zvl::ref<KRDataPartVisibilityResult> m_krPart;
};

} // namespace ug
} // namespace qln
