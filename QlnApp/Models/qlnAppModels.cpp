// Opening, reloading and closing models. The file name's extension picks
// the data source (the import library's list of formats decides whether it
// or the kit reads KRFx); data sources are cached by the whole first file
// name, so two models of one file share one source and a reopen of a
// cached name reads nothing again. A cache entry goes only when the last
// listed model that uses its source is closed.

#include "qlnAppModels.h"

#include "Models/qlnAppModels_p.h"
#include "qlnAppParts.h"

#include "qlnImpCaeDataSourceCae.h"

#include "qlnPtrRef.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"
#include "qlnUgModelSpec.h"

#include "zvlString.h"

namespace qln {
namespace app {

namespace {

// Every source that openDataSource creates gets this same id, whichever reader it uses.
constexpr int kAppDataSourceId = 1;

// Logged with the code location of the line that reports.
#define QLNAPP_LOG_ERROR(message) QLNUG_LOG_ERROR_ON("qln.comp.app", zvl::String(message))

// The text behind the last "." of the whole name, lower-cased; empty
// without a ".".
qln::Str appModelsExtension(const qln::Str& name)
{
    // Only the last dot counts, and whatever follows it is kept, a case suffix included:
    // "Beam.KRFX|2" gives "krfx|2", and "run.v2/beam" gives "v2/beam", which matches no special
    // reader.
    const std::string& text = name.toStdString();
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) return qln::Str();
    return qln::Str(text.substr(dot + 1)).toLower();
}

// Asks the import library for its formats on each call and looks for "krfx" anywhere in an
// extensions text. The search is case-sensitive, and one hit is enough to send KRFx files to the
// library.
bool appImportLibraryReadsKRFx()
{
    for (const qln::imp::cae::ReaderInfo& info : qln::imp::cae::DataSourceCae::supportedFormats())
        if (info.extensions.toStdString().find("krfx") != std::string::npos) return true;
    return false;
}

} // namespace

qln::PtrRef<qln::ug::DataSource> ModelsPrivate::openDataSource(const std::vector<qln::Str>& fileNames,
                                                                const qln::Str& password, qln::ug::Error* error)
{
    // Needs at least one name; loadFromFile has turned an empty list away before it calls here.
    const qln::Str& name = fileNames[0];
    const std::string extension = appModelsExtension(name).toStdString();
    // Compares a prefix, because a case suffix stays attached to the extension: "krfx|2" must
    // match as well as "krfx". An extension shorter than four characters simply compares unequal.
    if (!appImportLibraryReadsKRFx() && extension.compare(0, 4, "krfx") == 0)
    {
        qln::PtrRef<qln::ug::DataSourceKRFx> krfx = new qln::ug::DataSourceKRFx(kAppDataSourceId);
        // Handed over before the open, so that the reader has it when it first touches the file.
        // The other two readers take no password.
        krfx->setPassword(password);
        // The whole name goes to the reader either way; only the choice of case differs.
        // "beam.krfx|2" splits into two pieces and opens the case with id 2, while "beam.krfx" is
        // one piece and opens case 0 by index.
        const std::vector<qln::Str> pieces = name.split("|");
        const bool opened = pieces.size() == 2 ? krfx->openCaseById(name, pieces[1].toInt(), error)
                                               : krfx->openCase(name, 0, error);
        // The result is a second reference made from the raw pointer while the first still holds
        // the object, which relies on the count living in the object itself. After a failed open
        // the local reference is the last one, and the source goes with it.
        return opened ? qln::PtrRef<qln::ug::DataSource>(krfx.p()) : qln::PtrRef<qln::ug::DataSource>();
    }
    // An exact comparison, unlike the one for KRFx, so "krfx" does not end up here when the import
    // library is to read it.
    if (extension == "krf")
    {
        qln::PtrRef<qln::ug::DataSourceKRF> krf = new qln::ug::DataSourceKRF(kAppDataSourceId);
        return krf->open(name, error) ? qln::PtrRef<qln::ug::DataSource>(krf.p()) : qln::PtrRef<qln::ug::DataSource>();
    }
    // Takes every other extension, and KRFx too when the library lists it. This is the one reader
    // that receives the whole list of names; the others open the first name alone.
    qln::PtrRef<qln::imp::cae::DataSourceCae> cae = new qln::imp::cae::DataSourceCae(kAppDataSourceId);
    return cae->openFiles(fileNames, error) ? qln::PtrRef<qln::ug::DataSource>(cae.p())
                                            : qln::PtrRef<qln::ug::DataSource>();
}

bool ModelsPrivate::loadFromFile(qln::ug::UnstructGridModel* model, const std::vector<qln::Str>& fileNames,
                                 const qln::Str& password, qln::ug::Error* error)
{
    // Refuses an empty list here because the first name is read unconditionally below, both as the
    // cache key and for choosing the reader.
    if (!model || fileNames.empty()) return false;
    const qln::Str& name = fileNames[0];
    model->modelSpec().clear();

    // The key is the whole first name, so "a.krfx|1" and "a.krfx|2" have a source each. The loop
    // stops at the first hit, and the further names of the list play no part in the lookup.
    size_t cached = qln::UNDEFINED_SIZE_T;
    for (size_t i = 0; i < m_dataSourceFileNames.size() && cached == qln::UNDEFINED_SIZE_T; ++i)
        if (m_dataSourceFileNames[i] == name) cached = i;
    if (cached != qln::UNDEFINED_SIZE_T)
    {
        model->setDataSource(m_dataSources[cached].p());
    }
    else
    {
        qln::PtrRef<qln::ug::DataSource> source = openDataSource(fileNames, password, error);
        // Nothing has been cached at this point, so a later attempt with the same name opens the
        // file again.
        if (source.isNull()) return false;
        model->setDataSource(source.p());
        // The two lists run in parallel: entry i of one belongs to entry i of the other. Whatever
        // adds to or erases from one must do the same to the other at the same position, or a name
        // would lead to another file's source.
        m_dataSources.push_back(source);
        m_dataSourceFileNames.push_back(name);
    }

    const qln::ug::DataSourceDirectory* directory = model->dataSource()->directory();
    // A source without a directory is treated like one without states, so both take the failure
    // path below.
    const std::vector<qln::ug::StateInfo> states =
        directory ? directory->stateInfos() : std::vector<qln::ug::StateInfo>();
    if (states.empty())
    {
        // Detaches the source, so that the model is not left showing one that has no state. The
        // reason goes to the log; the caller's error object is not written here.
        model->setDataSource(nullptr);
        QLNAPP_LOG_ERROR("Cannot load model. There are no states in the file.");
        return false;
    }
    model->modelSpec().setStateId(states[0].id());
    model->modelSpec().setDefaultResults();
    return true;
}

qln::PtrRef<qln::ug::UnstructGridModel> ModelsPrivate::createFromFile(const std::vector<qln::Str>& fileNames,
                                                                       const qln::Str& password,
                                                                       qln::ug::Error* error)
{
    if (fileNames.empty()) return qln::PtrRef<qln::ug::UnstructGridModel>();
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    // The local reference is the model's only owner, so a failed load deletes the half-prepared
    // model on return.
    if (!loadFromFile(model.p(), fileNames, password, error)) return qln::PtrRef<qln::ug::UnstructGridModel>();
    return model;
}

Models* Models::instance()
{
    static qln::PtrRef<Models> s_instance;
    // Made on first use and then held by the static reference, so callers borrow the pointer.
    // Models and Parts call each other's instance(), but neither constructor does, so creating one
    // never re-enters the other.
    if (s_instance.isNull()) s_instance = new Models;
    return s_instance.p();
}

Models::Models() : m_pimpl(new ModelsPrivate) {}

Models::~Models() = default;

qln::ug::UnstructGridModel* Models::open(const qln::Str& fileName, qln::ug::Error* error)
{
    return open(std::vector<qln::Str>{fileName}, error);
}

qln::ug::UnstructGridModel* Models::open(const std::vector<qln::Str>& fileNames, qln::ug::Error* error)
{
    // The overloads without a password for a list report an empty list here. The overload with a
    // password does not: there an empty list gives a plain null from createFromFile.
    if (!QLNUG_CHECK_AS(fileNames.size() > 0, "filenameArr.size() > 0", "At least one file must be provided."))
        return nullptr;
    return open(fileNames, qln::Str(), error);
}

qln::ug::UnstructGridModel* Models::open(const qln::Str& fileName, const qln::Str& password, qln::ug::Error* error)
{
    return open(std::vector<qln::Str>{fileName}, password, error);
}

qln::ug::UnstructGridModel* Models::open(const std::vector<qln::Str>& fileNames, const qln::Str& password,
                                         qln::ug::Error* error)
{
    qln::PtrRef<qln::ug::UnstructGridModel> model = m_pimpl->createFromFile(fileNames, password, error);
    if (model.isNull()) return nullptr;
    // The list must take its reference before the local one ends, since the caller gets only a raw
    // pointer. It stays valid as long as the model is listed or someone else holds a reference. A
    // failed load returns earlier and leaves list and current index alone.
    add(model.p());
    return model.p();
}

bool Models::reopen(size_t index, const qln::Str& fileName, qln::ug::Error* error)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return false;
    qln::ug::UnstructGridModel* model = m_pimpl->m_models[index].p();
    if (!model) return false;
    // Loads into the same model object, so its place in the list and pointers to it stay good.
    // Neither the current model nor the current part index is changed.
    return m_pimpl->loadFromFile(model, {fileName}, qln::Str(), error);
}

bool Models::reopen(qln::ug::UnstructGridModel* model, const qln::Str& fileName, qln::ug::Error* error)
{
    // A model that is not listed yields UNDEFINED_SIZE_T, which then fails the range check of the
    // other overload.
    return reopen(indexOf(model), fileName, error);
}

bool Models::openSecondary(const qln::Str& fileName, qln::ug::Error* error)
{
    qln::ug::UnstructGridModel* model = current();
    if (!QLNUG_CHECK_AS(model, "model != __null", nullptr)) return false;
    // The cast also gives null for a model without a source, which therefore ends in the logged
    // error below. The file is added to the source itself, which other listed models may share.
    auto* cae = dynamic_cast<qln::imp::cae::DataSourceCae*>(model->dataSource());
    if (cae) return cae->addSecondaryFile(fileName, error);
    QLNAPP_LOG_ERROR("Cannot add result file to model. This is only valid for Cae data sources.");
    return false;
}

size_t Models::add(qln::ug::UnstructGridModel* model)
{
    m_pimpl->m_models.emplace_back(model);
    // Must come before the calls to Parts: its counts are taken from the current model, so they
    // would otherwise describe the previous one.
    m_pimpl->m_currentIndex.setToLast(count());
    Parts* parts = Parts::instance();
    const size_t partCount = parts->count();
    // Drops the index chosen for the previous model before choosing anew. With part 7 chosen
    // earlier, a new model of 3 parts ends at part 0, and one without parts ends with no current
    // part.
    parts->setCurrentIndex(qln::UNDEFINED_SIZE_T);
    if (partCount != 0) parts->setCurrentIndex(0);
    return count() - 1;
}

void Models::close(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return;
    const qln::ug::UnstructGridModel* model = m_pimpl->m_models[index].p();
    // Read before anything is erased, because erasing the list entry may release the model. From
    // here on the source pointer is only compared.
    const qln::ug::DataSource* source = model ? model->dataSource() : nullptr;
    bool sharedSource = false;
    for (const qln::PtrRef<qln::ug::UnstructGridModel>& other : m_pimpl->m_models)
        if (other.p() != model && other.notNull() && source && other->dataSource() == source) sharedSource = true;
    if (!sharedSource && source)
    {
        // A source that was given to the model by other means than an open is not in the cache;
        // the search then finds nothing and there is no entry to drop.
        const size_t cached = internal::appIndexOfObject(
            m_pimpl->m_dataSources, source, [](const qln::PtrRef<qln::ug::DataSource>& s) { return s.p(); });
        if (cached != qln::UNDEFINED_SIZE_T)
        {
            internal::appEraseAt(&m_pimpl->m_dataSources, cached);
            internal::appEraseAt(&m_pimpl->m_dataSourceFileNames, cached);
        }
    }
    internal::appEraseAt(&m_pimpl->m_models, index);
    // Runs after the erase, with the remaining count. Of three models with the last one current,
    // closing the first leaves 2, and index 2 becomes 1, the same model. With the first one
    // current and closed, index 0 stays and names the next model.
    m_pimpl->m_currentIndex.afterRemoval(count());
}

void Models::close(qln::ug::UnstructGridModel* model)
{
    const size_t index = indexOf(model);
    if (!QLNAPP_CHECK_FOUND(index, "Model not found : cannot remove it")) return;
    close(index);
}

bool Models::closeCurrent()
{
    // Having no current model is no error here: nothing is closed and the result is still true.
    if (current()) close(currentIndex());
    return true;
}

void Models::closeAll()
{
    m_pimpl->m_models.clear();
    // The cache is emptied along with the models, so a later open of the same name reads the file
    // again.
    m_pimpl->m_dataSources.clear();
    m_pimpl->m_dataSourceFileNames.clear();
    m_pimpl->m_currentIndex.clear();
}

size_t Models::count() const
{
    return m_pimpl->m_models.size();
}

qln::ug::UnstructGridModel* Models::get(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return nullptr;
    return m_pimpl->m_models[index].p();
}

qln::ug::UnstructGridModel* Models::current()
{
    const size_t index = m_pimpl->m_currentIndex.value();
    // No current model is stored as UNDEFINED_SIZE_T, which fails this comparison, so the answer
    // is null without a report, whereas get() reports a bad index.
    return index < count() ? m_pimpl->m_models[index].p() : nullptr;
}

size_t Models::currentIndex() const
{
    return m_pimpl->m_currentIndex.value();
}

void Models::setCurrent(qln::ug::UnstructGridModel* model)
{
    // Null means "choose none" and has to be handled before the search, which would otherwise
    // report it as a model not found.
    if (!model)
    {
        m_pimpl->m_currentIndex.clear();
        return;
    }
    const size_t index = indexOf(model);
    if (!QLNAPP_CHECK_FOUND(index, "Model not found : cannot set it as current.")) return;
    setCurrentIndex(index);
}

void Models::setCurrentIndex(size_t index)
{
    // A refused index is reported by the check and the previous choice stays; the result is not
    // passed on.
    m_pimpl->m_currentIndex.set(index, count(), internal::CurrentIndex::NONE_ALLOWED);
}

size_t Models::indexOf(const qln::ug::UnstructGridModel* model) const
{
    return internal::appIndexOfObject(m_pimpl->m_models, model,
                                      [](const qln::PtrRef<qln::ug::UnstructGridModel>& m) { return m.p(); });
}

namespace {

// The simulation info of a listed model, each missing link a failed check
// (the model's own under the given text) and a default info.
qln::ug::SimulationInfo appModelSimulationInfo(const qln::ug::UnstructGridModel* model, const char* modelText)
{
    // Walks from model to source to directory and stops at the first missing link, so nothing is
    // dereferenced before its own check.
    if (!QLNUG_CHECK_AS(model, modelText, nullptr)) return qln::ug::SimulationInfo();
    const qln::ug::DataSource* source = model->dataSource();
    if (!QLNUG_CHECK_AS(source, "source", nullptr)) return qln::ug::SimulationInfo();
    const qln::ug::DataSourceDirectory* dir = source->directory();
    if (!QLNUG_CHECK_AS(dir, "dir", nullptr)) return qln::ug::SimulationInfo();
    return dir->simulationInfo();
}

} // namespace

qln::ug::SimulationInfo Models::info(size_t index) const
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return qln::ug::SimulationInfo();
    return appModelSimulationInfo(m_pimpl->m_models[index].p(), "model");
}

qln::ug::SimulationInfo Models::info(const qln::ug::UnstructGridModel* model) const
{
    return info(indexOf(model));
}

qln::ug::SimulationInfo Models::currentInfo() const
{
    const size_t index = m_pimpl->m_currentIndex.value();
    // Without a current model the default info comes back silently; a current model that lacks a
    // source or directory is still reported.
    if (index >= count()) return qln::ug::SimulationInfo();
    return appModelSimulationInfo(m_pimpl->m_models[index].p(), "currentModel");
}

} // namespace app
} // namespace qln
