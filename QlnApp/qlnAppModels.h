#pragma once

// The process-wide list of open models with one current model. Opening
// picks the data source from the file name: a KRFx source for names whose
// extension begins with "krfx" (a "|<case id>" suffix chooses the case), a
// KRF source for "krf", the import library's source for anything else.
// Sources are cached by their whole first file name, so models opened from
// the same name share one source. No update is run: the host updates a
// model before it shows it.

#include "qlnUgSimulationInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {
class Error;
class UnstructGridModel;
} // namespace ug

namespace app {

class ModelsPrivate;

class Models : public qln::RefCountedObject
{
public:
    static Models* instance();
    ~Models() override;

    // The new model (the list holds it and it becomes current), or null
    // when nothing opened (error set by the data source).
    qln::ug::UnstructGridModel* open(const qln::Str& fileName, qln::ug::Error* error);
    qln::ug::UnstructGridModel* open(const std::vector<qln::Str>& fileNames, qln::ug::Error* error);
    qln::ug::UnstructGridModel* open(const qln::Str& fileName, const qln::Str& password, qln::ug::Error* error);
    qln::ug::UnstructGridModel* open(const std::vector<qln::Str>& fileNames, const qln::Str& password,
                                     qln::ug::Error* error);
    // Loads a listed model from another file (without password); it keeps
    // its place and currency.
    [[nodiscard]] bool reopen(size_t index, const qln::Str& fileName, qln::ug::Error* error);
    [[nodiscard]] bool reopen(qln::ug::UnstructGridModel* model, const qln::Str& fileName, qln::ug::Error* error);
    // Adds a result file to the current model when the import library
    // serves it.
    [[nodiscard]] bool openSecondary(const qln::Str& fileName, qln::ug::Error* error);

    // Appends a model the host made and makes it current; its index.
    size_t add(qln::ug::UnstructGridModel* model);
    void close(size_t index);
    void close(qln::ug::UnstructGridModel* model);
    // True also when there is no current model.
    bool closeCurrent();
    void closeAll();

    size_t count() const;
    qln::ug::UnstructGridModel* get(size_t index);
    // Null when no model is current.
    qln::ug::UnstructGridModel* current();
    size_t currentIndex() const;
    // Null chooses no current model.
    void setCurrent(qln::ug::UnstructGridModel* model);
    // UNDEFINED_SIZE_T chooses no current model.
    void setCurrentIndex(size_t index);
    size_t indexOf(const qln::ug::UnstructGridModel* model) const;

    qln::ug::SimulationInfo info(size_t index) const;
    qln::ug::SimulationInfo info(const qln::ug::UnstructGridModel* model) const;
    qln::ug::SimulationInfo currentInfo() const;

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<ModelsPrivate> m_pimpl;

private:
    Models();
    Models(const Models&) = delete;
    Models& operator=(const Models&) = delete;
};

} // namespace app
} // namespace qln
