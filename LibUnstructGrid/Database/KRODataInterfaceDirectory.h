#pragma once

// KRDataInterfaceDirectory: the registered kinds of data source, in order of
// preference. It chooses the interface type for a list of files (the first
// factory that accepts them; the merged interface accepts any list, so order
// breaks ties) and creates an interface of a given type. Types are unique in
// a directory, so a type names one factory. The directory owns its factories.

#include "Database/KRODataInterfaceFactory.h"

class KRDataInterface;
class KRDataManager;
class KRStringArray;

class KRDataInterfaceDirectory
{
public:
    // The parent data manager is only stored.
    explicit KRDataInterfaceDirectory(KRDataManager* pParentDataManager);
    virtual ~KRDataInterfaceDirectory();

    KRDataInterfaceDirectory(const KRDataInterfaceDirectory&) = delete;
    KRDataInterfaceDirectory& operator=(const KRDataInterfaceDirectory&) = delete;

    KRDataManager* GetParentDataManager() const { return m_pParentDataManager; }

    // Appends the factory and takes it over; false, and the caller keeps it,
    // when a factory of its type is registered already.
    [[nodiscard]] bool AddInterfaceFactory(KRDataInterfaceFactory* pInterfaceFactory);
    // The same, ahead of all others.
    [[nodiscard]] bool AddInterfaceFactoryFirstInList(KRDataInterfaceFactory* pInterfaceFactory);

    // The type of the first factory that accepts the files; 0 when none does.
    int GetInterfaceType(const KRStringArray& asFileNames) const;
    // A new interface from the factory of that type, owned by the caller;
    // null when no factory has the type.
    KRDataInterface* CreateInterface(int iType) const;

    KRDataInterfaceFactory* GetInterfaceFactory(int iType);
    const KRDataInterfaceFactory* GetInterfaceFactory(int iType) const;
    int GetNumInterfaceFactories() const { return m_apInterfaces.GetSize(); }
    KRDataInterfaceFactory* GetInterfaceFactoryByIndex(int iIndex) { return m_apInterfaces.GetAt(iIndex); }
    const KRDataInterfaceFactory* GetInterfaceFactoryByIndex(int iIndex) const { return m_apInterfaces.GetAt(iIndex); }

    // Deletes the factory of that type; false when there is none.
    bool DeleteInterfaceFactory(int iType);
    void DeleteAllFactories();

    // Append, factory by factory, the file description (file masks) of its
    // info to the output, which is not emptied first.
    void GetFileDescriptions(KRStringArray* pasFileDescriptions) const;
    void GetFileMasks(KRStringArray* pasFileMasks) const;

private:
    int FindFactory(int iType) const;
    [[nodiscard]] bool CanAdd(const KRDataInterfaceFactory* pInterfaceFactory) const;

    KRDataManager* m_pParentDataManager;
    KRDataInterfaceFactoryPtrArray m_apInterfaces;
};
