#pragma once

// Static helpers that the snapshot, the repository and the report creators
// share: file copying and probing, the temporary folder, the split of
// snapshot positions by type, field values and the expansion of their
// placeholders "$(" key ")", the reading of report template tags, the
// conversion of HTML-like text into formatted runs, the picture of an
// in-memory KRFx file and the writing of an image as a JPEG file.
//
// Run-time failures are logged at error level on "qln.comp.Report" and
// answered with false, a failed write with the system's reason; files are
// written beside their target and renamed over it (zvlFileWriter.h), so a
// failed write leaves what was there.

#include "impl/KROFormattedText.h"

#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "qlnStr.h"

#include "zvlCollection.h"

#include <map>
#include <string>
#include <string_view>

class KRIntArray;

namespace zvl {
class FileWriter;
template <class T>
class Array;
} // namespace zvl

namespace qln {
class Image;

namespace ug {
class KRFxMemoryFile;
}

namespace rep {

class Snapshot;

class Utils
{
public:
    [[nodiscard]] static bool copy(const Str& source, const Str& destination);
    // The source file's bytes through the writer, which the caller then
    // commits: false after the copy's message when the source cannot be
    // opened or read, or, with nothing logged, when the writer failed (its
    // reason is the writer's).
    [[nodiscard]] static bool copyInto(const Str& source, zvl::FileWriter& writer);
    // The copy's message for a source that is not there: "Copy failed.
    // Source file %1 did not exist" (also a template a report cannot read).
    static void logMissingSource(const Str& source);
    // The copy's message for a destination that cannot be made, with the
    // system's reason after it: "Copy failed. Could not create destination
    // file %1: REASON" (also a report whose output cannot be made).
    static void logDestinationNotCreated(const Str& destination, const std::string& reason);
    [[nodiscard]] static bool copyTemplateToOutputFile(const KRString& templatePath, const KRString& outputPath);
    // The file can be opened for reading.
    static bool exists(const Str& path);
    // Deletes the file; failure is silent.
    static void remove(const Str& path);
    static Str tempPath();
    static KRString pathSeparator();

    // Appends each position of the indices to the output of its snapshot's
    // type (image, table, KRFx), in order; another type, or a position
    // beyond the collection, fails an assertion and adds nothing. The flag
    // has no effect.
    static void getSituationTypeIndices(const zvl::Collection<const Snapshot>& snapshots, const KRIntArray& indices,
                                        KRIntArray& imageIndices, KRIntArray& tableIndices,
                                        KRIntArray& krfxIndices, bool flag);

    // Names, respectively values, in the map's order.
    static KRStringArray getKeysFromFieldValues(std::map<Str, Str> fieldValues);
    static KRStringArray getValuesFromFieldValues(std::map<Str, Str> fieldValues);
    // True with *value set when the name is a key (exact case).
    static bool getFieldValue(std::map<Str, Str> fieldValues, const KRString& name, KRString* value);
    // Most characters an expanded text may have (64 MiB of wide characters):
    // far more than any title or description shows, far less than chained
    // values can make of a few kilobytes.
    static constexpr int MAX_EXPANDED_LENGTH = 1 << 24;
    // Most characters the searches of one expansion may read (each search
    // reads the whole text), a fraction of a second: far more than a title
    // or a description of hundreds of field references needs, far less than
    // a text of many thousand distinct ones would (each is a search of the
    // text of its own).
    static constexpr unsigned long long MAX_EXPANSION_READS = 1ull << 28;
    // Each "$(" key ")" becomes the key's value with &, <, >, " escaped and
    // line feeds made "<br>"; then every other placeholder becomes "N/A",
    // up to the first one whose key is blank, which stays with all after it.
    // A value is searched by the keys after its own: a host that places a
    // file's text in a value makes it literalText first. False, with the
    // text as it was, when it would grow past MAX_EXPANDED_LENGTH, its
    // searches would read more than MAX_EXPANSION_READS characters or memory
    // runs out; *psWhy (when given) then says which, in words ("it would be
    // longer than 16777216 characters", "its field references would take
    // more than 268435456 characters of searching", "there is no memory for
    // it").
    [[nodiscard]] static bool expandString(const std::map<Str, Str>& fieldValues, KRString* text,
                                           std::string* psWhy = nullptr);
    // The same for a title of the office reports, which hold text, not
    // HTML: the values come out as they are (their escapes turned back
    // into characters) and so does the title's own text, character
    // references included ("P &amp; Q" stays "P &amp; Q", a value "a<b"
    // reads "a<b"). False as expandString is, the text as it was.
    [[nodiscard]] static bool expandStringAsText(const std::map<Str, Str>& fieldValues, KRString* text,
                                                 std::string* psWhy = nullptr);
    // A snapshot's title (bTitle) or description in *text expanded with
    // the field values (as text for an office report, bAsText); false after
    // "The title of snapshot '%1' cannot be expanded: REASON" (or "The
    // description ...") when the expansion fails. The report creators'
    // expansion: a text that cannot be expanded fails the report.
    [[nodiscard]] static bool expandSnapshotText(const Str& snapshotName, const std::map<Str, Str>& fieldValues,
                                                 bool bTitle, KRString* text, bool bAsText = false);
    // What a host's text (a name a file gives, say) must be made before it
    // stands in a title, a description or a field value, so that the
    // expansion keeps it as it is: an invisible word joiner (U+2060) follows
    // each "$" that a "(" follows or that ends the text, so no placeholder
    // begins in it or at its end. It shows as it was.
    static Str literalText(const Str& text);
    // UTF-8 text as the HTML report places a field value: &, <, >, " escaped,
    // each once, and line feeds made "<br>". A host escapes what a file
    // says this way before it makes it a title or a cell of an HTML report,
    // which places those as markup.
    static std::string htmlText(std::string_view text);

    // Tags beginning with "SIT_" or "REF_SIT_".
    static bool isTagGeneric(const KRString& tag);
    // The number after "SIT" or "REF_SIT" (SIT12_TITLE gives 12); -1 when
    // none or another prefix.
    static int getTagIndex(const KRString& tag);
    // Appends the runs of the text: b, i and u tags switch bold, italic and
    // underline, br (br/, br /) makes a line break before the next run;
    // other tags are dropped. A "<" without ">" ends the text there. The
    // flag has no effect.
    static void convertHtmlToFormattedTextArray(const KRString& html, KRFormattedTextArray& runs, bool flag);

    // The snapshot picture of the file's first case, new (the caller takes
    // it into a PtrRef); null when there is none or it cannot be read.
    static Image* snapshotFromMemoryFile(const qln::ug::KRFxMemoryFile* file);
    // The picture as JPEG bytes; false after "Image object empty. No JPEG
    // image created." or "Error encoding JPEG image".
    [[nodiscard]] static bool encodeJpeg(const Image& image, zvl::Array<unsigned char>* jpeg);
    // The picture as a JPEG file. A file that cannot be written is logged
    // with the reason, or, with psWriteError, not logged: the reason goes
    // there, for a caller that reports it in a line of its own.
    [[nodiscard]] static bool saveImageAsJpeg(const Image& image, const Str& path, std::string* psWriteError = nullptr);
};

} // namespace rep
} // namespace qln
