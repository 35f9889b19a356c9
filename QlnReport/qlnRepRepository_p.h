#pragma once

#include "qlnRepSnapshot.h"

#include "KRFx/KROKRFxImageJpeg.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class KRString;
class KRXmlElement;
class XBZipArchive;

namespace qln {
namespace rep {

// Names of the repository file's index.
extern const char* const XB_REPOSITORY_ROOT;
extern const char* const XB_VERSIONNUMBER_STR;
extern const char* const XB_SITUATION;
extern const char* const XB_NAME;
extern const char* const XB_TITLE;
extern const char* const XB_FILE;
extern const char* const XB_SITUATIONSTATE;
extern const char* const XB_DESCRIPTION;
extern const char* const XB_MACROTABLENAMES;
extern const char* const XB_MACROTABLEVALUES;
extern const char* const XB_SITUATIONOBJECT;
extern const char* const XB_SITUATIONOBJECT_TYPE;
extern const char* const XB_PLOT_X_AXIS;
extern const char* const XB_PLOT_Y_AXIS;
extern const char* const XB_TABLEROWCOUNT;
extern const char* const XB_TABLEROW;
extern const char* const XB_TABLECOLUMNS;

class RepositoryPrivate
{
public:
    // Most rows and cells a loaded table may have; a table is also refused
    // when its cells outnumber the values its rows hold by far (see the
    // table loader).
    static const int MAX_TABLE_ROWS = 1 << 20;
    static const long long MAX_TABLE_CELLS = 1LL << 24;
    // Most pixels a JPEG entry may decode to per byte of its scan data, and
    // per byte the file holds for the entry: more than any baseline JPEG can
    // encode (about 230), so a short forged entry, one padded with comments
    // or fill bytes, or one whose scan data deflate to a few bytes, cannot
    // declare a huge picture. (The kit stores its pictures as they are, and
    // picture data deflate hardly at all.)
    static const long long MAX_JPEG_PIXELS_PER_BYTE = 256;
    // Most pixels of a picture snapshot: what the report can hold, the
    // largest picture the kit's JPEG coder takes (8192 x 8192).
    static const long long MAX_PICTURE_PIXELS = KRFxImageJpeg::MAX_PIXELS;
    // Most pixels that the pictures of one file may have beyond
    // MAX_JPEG_PIXELS_PER_BYTE a byte the file holds for them: a flat
    // picture that another zip tool deflated still loads, once or a few
    // times (4096 x 4096 pixels, 64 MiB as RGBA, in all).
    static const long long MAX_UNBACKED_PICTURE_PIXELS = KRFxImageJpeg::MAX_SNAPSHOT_PIXELS;

    RepositoryPrivate();
    virtual ~RepositoryPrivate();

    // False after a message also when memory runs out on the way (the
    // snapshots stay as they were).
    bool loadRepository(const Str& path);
    bool saveRepository(const Str& path);
    size_t situationCount() const { return m_situations.size(); }
    Snapshot* situation(size_t index) const;
    void addSituation(Snapshot* snapshot);
    bool removeSituation(size_t index);
    void removeAllSituations() { m_situations.clear(); }

    // Makes the name the first of name, name1, ... that no snapshot of the
    // list bears; true when it changed.
    bool ensureUniqueName(Str* name) const;

private:
    using SnapshotList = std::vector<PtrRef<Snapshot>>;
    // What a load has handed out so far: the entries that served a
    // snapshot, and the pixels left to pictures beyond their stored bytes.
    struct LoadState
    {
        std::set<std::string> usedEntries;
        long long llUnbackedPixelsLeft = MAX_UNBACKED_PICTURE_PIXELS;
    };

    // The load; an allocation that fails throws.
    bool loadRepositoryFile(const Str& path);

    bool addSituationsToArchive(XBZipArchive& archive, KRXmlElement* root);
    bool saveSituation(XBZipArchive& archive, KRXmlElement* parent, const Snapshot* situation,
                       const std::string& entryName);
    bool saveSituationImage(XBZipArchive& archive, KRXmlElement* objElement, const Snapshot* situation,
                            const std::string& entryName);
    bool saveSituationKRFx(XBZipArchive& archive, KRXmlElement* objElement, const Snapshot* situation,
                           const std::string& entryName);
    void saveSituationTable(KRXmlElement* objElement, const Snapshot* situation, const std::string& entryName);
    void loadAndAddSituation(XBZipArchive& archive, const KRXmlElement* element, SnapshotList* list,
                             LoadState* state);
    void loadSituationImage(XBZipArchive& archive, const KRXmlElement* element, Snapshot* situation,
                            LoadState* state);
    void loadSituationKRFx(XBZipArchive& archive, const KRXmlElement* element, Snapshot* situation,
                           LoadState* state);
    void loadSituationTable(const KRXmlElement* element, Snapshot* situation);
    // The scan data of a picture entry of iWidth x iHeight pixels, counted
    // as it inflates, against its padding and its pixels; false after a
    // message, else the decoder's pixel cap to *pllCap.
    bool checkPictureData(XBZipArchive& archive, const KRString& sName, int iWidth, int iHeight, long long* pllCap);

    SnapshotList m_situations;
};

} // namespace rep
} // namespace qln
