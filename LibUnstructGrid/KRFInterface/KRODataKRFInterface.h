#pragma once

// KRDataKRFInterface: the data interface of the native (KRF) format. It owns
// the parser of the opened file, which scans the file once into its block
// database and reads single blocks on demand.
//
// This class so far opens and recognises files: construction with its
// parser, the Brisk mode, Open and Close with their error codes and texts,
// and the description of the opened file. The directory (GetMetaData), the
// legacy properties of the file's properties blocks, the displacement infos,
// textures and the geometry's bounding box are read by the metadata and
// presentation readers, which are still to come; until then these members
// answer failure (false, or null for a texture).

#include "KRODataInterface.h"

#include "KROString.h"

#include "zvlRef.h"

class KRBox;
class KRDataResultInfoINPArray;
class KRFParser;
class KRImageCollection;
class KRLegacyPropertyGroupAPI;
class KRRGBImage;

namespace zvl {
class CodeLocation;
class Logger;
class String;
} // namespace zvl

class KRDataKRFInterface : public KRDataInterface
{
public:
    KRDataKRFInterface();
    ~KRDataKRFInterface() override;

    // "KRF", "KRF File", "*.krf".
    KRDataInterfaceInfo GetInfo() const override;
    // Whether the first file of the list is a native file.
    bool IsDatabase(const KRStringArray& asFileNames) const override;
    // A new native interface with this one's settings and Brisk mode.
    KRDataInterface* CreateInterface() const override;
    // Opens exactly one file: it must exist (error code 4), be readable (5),
    // be a native file (8), of the Brisk variant in Brisk mode (8), and parse
    // (7).
    bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) override;
    // Forgets the file; the Brisk mode and the settings stay. True.
    bool Close() override;
    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;

    // The legacy settings tree of the file's properties blocks, with the
    // textures they refer to.
    virtual bool GetLegacyProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* pImages);
    // One displacement result info per displacement result of the file.
    virtual bool GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos);
    // The image of the texture of that name, owned by the caller; null when
    // there is none.
    KRRGBImage* LoadTexture(KRString sTextureName);
    // The bounding box of the node blocks a geometry uses (-1: the first
    // state's).
    bool GetGeometryBoundingBox(int iGeometryID, KRBox* pBox);

    // In Brisk mode only files of the Brisk variant open.
    bool GetBriskMode() const { return m_bBriskMode; }
    void SetBriskMode(bool bBriskMode) { m_bBriskMode = bBriskMode; }
    bool IsCompressed() const;
    // What the opened file is: "KRF ASCII file", "KRF Binary file" or "KRF
    // Brisk file (binary)", binary ones with " [Compressed]" when their data
    // sections are compressed.
    KRString GetFileDescription() const;

protected:
    // Logs at error level when error logging is on.
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;

    // Owned; a derived interface may put a parser of its own here in its
    // constructor.
    KRFParser* m_pParser;

private:
    bool m_bBriskMode;
    zvl::ref<zvl::Logger> m_logger;
};
