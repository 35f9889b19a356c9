#pragma once

// KRDataInterfaceFactory: a kind of data source (a file format): it describes
// its files, recognises them and creates fresh data interfaces for them. Every
// data interface is its own factory, so a registered interface serves as the
// prototype of the instances it creates, which take over its settings.
//
// Interface types: 0 none, 1 native format, 2 zipped format, 12345 merged
// interface. A directory holds at most one factory per type.

#include "Database/KRODataInterfaceInfo.h"

#include "Foundation/KROTemplateArray.h"

class KRDataInterface;
class KRStringArray;

class KRDataInterfaceFactory
{
public:
    static constexpr int TYPE_NONE = 0;
    static constexpr int TYPE_NATIVE = 1;
    static constexpr int TYPE_ZIPPED = 2;
    static constexpr int TYPE_MERGED = 12345;

    KRDataInterfaceFactory() = default;
    KRDataInterfaceFactory(const KRDataInterfaceFactory&) = delete;
    KRDataInterfaceFactory& operator=(const KRDataInterfaceFactory&) = delete;
    virtual ~KRDataInterfaceFactory() = default;

    virtual KRDataInterfaceInfo GetInfo() const = 0;
    // True when the listed files are a data source of this kind.
    [[nodiscard]] virtual bool IsDatabase(const KRStringArray& asFileNames) const = 0;
    // A new interface of this kind, owned by the caller, with this factory's
    // settings (implementations create it and call its CopySettings(this)).
    virtual KRDataInterface* CreateInterface() const = 0;

    int GetType() const { return m_type; }
    // Whether the database computes node averages of the scalar and vector
    // results it loads through the interface.
    [[nodiscard]] bool GetComputeNodeAverage() const { return m_bComputeNodeAverage; }
    void SetComputeNodeAverage(bool bCompute) { m_bComputeNodeAverage = bCompute; }
    [[nodiscard]] bool IsDisplayModelInterface() const { return m_bDisplayModelInterface; }

    // Takes over the settings of a factory of the same type (the
    // compute-node-average switch).
    void CopySettings(const KRDataInterfaceFactory* pFactory);

protected:
    int m_type = TYPE_NONE;

private:
    bool m_bComputeNodeAverage = true;
    bool m_bDisplayModelInterface = false;
};

// Factory pointers; the array itself neither copies nor deletes them.
class KRDataInterfaceFactoryPtrArray : public KROArray<KRDataInterfaceFactory*, KRDataInterfaceFactory*>
{
};
