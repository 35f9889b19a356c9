#pragma once

// KRStoredFeatureManager: a feature manager that the readers register the
// stored items of a file with (Database/KROStoredFeatureRegistry.h). The
// registry's calls are the manager's own Add, GetParameters and
// GetAttributes, so a registered item is a feature like any other.

template <class TManagerBase, class TRegistry>
class KRStoredFeatureManager : public TManagerBase, public TRegistry
{
public:
    using TManagerBase::Add;
    using TManagerBase::GetAttributes;
    using TManagerBase::GetParameters;

    int Add(int iID, bool bCopyActive) override { return TManagerBase::Add(iID, bCopyActive); }
    typename TManagerBase::Parameters* GetParameters(int iIndex) override
    {
        return TManagerBase::GetParameters(iIndex);
    }
    typename TManagerBase::Attributes* GetAttributes(int iIndex) override
    {
        return TManagerBase::GetAttributes(iIndex);
    }
};
