#pragma once

#include "qlnUgModelSettings.h"

namespace qln {
namespace ug {

class UnstructGridModelPrivate;

class ModelSettingsPrivate
{
public:
    // The bound model after the check "m_unstructModelPrivate"; null for an
    // object no model has bound.
    UnstructGridModelPrivate* model() const;

    // The owning model's private side; null until the model binds it.
    UnstructGridModelPrivate* m_unstructModelPrivate = nullptr;
};

} // namespace ug
} // namespace qln
