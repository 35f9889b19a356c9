// Situations stored in folders and archives and read back: the round trips
// of every value type, set and snapshot, the document texts, the readers'
// defences against hostile folders and archives, and every logged failure.

#include "UgSituationTestSupport.h"

#include "JpegTestPictures.h"
#include "ScalingTestSupport.h"

#include "Situations/qlnUgSituationIo_p.h"
#include "qlnUgSituationIo.h"

#include "KRFx/KROKRFxZipRawData.h"

#include "qlnImageIoPng.h"

#include <png.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <regex>

using qln::ug::DataElementSet;
using qln::ug::DataElementSetItem;
using qln::ug::SetInfo;
using qln::ug::Situation;
using qln::ug::SituationIo;
using qln::ug::SituationIoPrivate;
using zvl::Variant;
using namespace ugsit;

namespace {

// Gives a path under TempPath with nothing at it: whatever an earlier run left there is removed,
// and the folder itself is not made. The caller makes it with writeFolder, which also makes
// missing parents. The quotes keep a path with blanks in it as one argument of rm.
std::string FreshFolder(const std::string& name)
{
    const std::string folder = TempPath(name);
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
    return folder;
}

// Turns a set into one text per item, "geometry/part/element", so that a failed comparison prints
// readable items. The order is the set's own: the item stored as the numbers 1, 2, 3 gives
// "1/2/3".
std::vector<std::string> ItemsOf(const DataElementSet& set)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < set.itemCount(); ++i)
    {
        const DataElementSetItem item = set.item(i);
        items.push_back(std::to_string(item.geometryId()) + "/" + std::to_string(item.partId()) + "/" +
                        std::to_string(item.elementIndex()));
    }
    return items;
}

// The rich situation as read back: every text, value, set and info.
void ExpectRichSituation(const Situation& written, const Situation& read, const char* where)
{
    // The assertions in this helper return from the helper only, so the calling test goes on after
    // a failure here. The trace names the folder or archive pass in each message.
    SCOPED_TRACE(where);
    EXPECT_EQ(written.name(), read.name());
    EXPECT_EQ(written.description(), read.description());
    EXPECT_EQ(written.sourceModelFile(), read.sourceModelFile());
    EXPECT_FALSE(read.date().isEmpty());
    EXPECT_EQ(written.date(), read.date()) << "the written stamp comes back";
    EXPECT_EQ(written.allUserData(), read.allUserData());

    // The count is asserted, not just expected, because the sets at index 0 and 1 are dereferenced
    // below without another check.
    ASSERT_EQ(2u, read.propertyCollection()->count());
    const qln::PropertySet& set = *read.propertyCollection()->propertySet(0);
    EXPECT_EQ("scalar_settings", set.classType().toStdString());
    EXPECT_EQ(written.propertyCollection()->propertySet(0)->allKeys(), set.allKeys());
    EXPECT_EQ(Variant(-42), SitZ(set.value("int")));
    EXPECT_EQ(Variant(4000000000u), SitZ(set.value("uint")));
    EXPECT_EQ(Variant(0.333333333333333), SitZ(set.value("double"))) << "15 digits, not the bits";
    EXPECT_EQ(Variant(1e21), SitZ(set.value("big")));
    // A float is written with six significant digits, so 1234567 becomes the text 1.23457e+06 and
    // is read as 1234570. The comparison is therefore with a literal and not with the written
    // value.
    EXPECT_EQ(Variant(1234570.0f), SitZ(set.value("float"))) << "six digits: the seventh is lost";
    EXPECT_EQ(Variant(true), SitZ(set.value("bool")));
    EXPECT_EQ(Variant(zvl::Vec3d(0.1, -2.5e-7, 3.0)), SitZ(set.value("vec")));
    // The channels of a color come back exactly, unlike a plain float: they are written with as
    // many digits as they need, such as 0.33333334 for a third.
    EXPECT_EQ(Variant(zvl::Color3f(0.1f, 0.5f, 1.0f)), SitZ(set.value("color")));
    EXPECT_EQ(Variant(zvl::String::fromUtf8("a < b && c > \"d\" \xc3\xa4")), SitZ(set.value("text")));
    EXPECT_EQ(Variant::INVALID, SitZ(set.value("invalid")).type());
    EXPECT_TRUE(set.hasKey("invalid")) << "an invalid value is stored under its key";
    EXPECT_EQ(Variant(std::vector<Variant>{}), SitZ(set.value("empty")));
    EXPECT_EQ(Variant(std::vector<Variant>{Variant(1), Variant(2.5), Variant("x"), Variant()}), SitZ(set.value("array")))
        << "an array in an array reads back as an invalid item";
    EXPECT_EQ("camera", read.propertyCollection()->propertySet(1)->classType().toStdString());
    EXPECT_EQ(0u, read.propertyCollection()->propertySet(1)->count());

    const std::vector<const DataElementSet*> sets = read.elementSets();
    const std::vector<SetInfo> infos = read.elementSetInfos();
    ASSERT_EQ(3u, sets.size());
    ASSERT_EQ(3u, infos.size());
    const std::vector<const DataElementSet*> original = written.elementSets();
    // Sets and infos are parallel lists: entry i of one belongs to entry i of the other, and
    // reading must keep both in the written order. The ids are compared across the two lists to
    // show that the pairs did not shift.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(written.elementSetInfos()[i], infos[i]) << i;
        EXPECT_EQ(infos[i].id(), sets[i]->id()) << i;
        EXPECT_EQ(ItemsOf(*original[i]), ItemsOf(*sets[i])) << i;
    }
    // The negative id stands between two positive ones, so a reader that sorted the sets by id
    // would be noticed here.
    EXPECT_EQ(-5, infos[1].id());
}

// A PNG file's pixels as libpng gives them: RGBA, the top row first.
std::vector<uint8_t> PngTopDown(const std::string& path, unsigned int* width, unsigned int* height)
{
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call. On a failure the result is empty and the width and height stay as the caller set them,
    // so callers start them at 0 and check them before they use the pixels.
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&file, path.c_str())) return {};
    // The format must be set after the header is read, which stores the file's own format here,
    // and before PNG_IMAGE_SIZE, which depends on it. A picture of 64 x 48 takes 64 * 48 * 4 =
    // 12288 bytes as RGBA.
    file.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(file));
    // A row stride of 0 asks for tightly packed rows from the top down, which is what the row
    // offsets in the folder round trip count on.
    if (!png_image_finish_read(&file, nullptr, pixels.data(), 0, nullptr)) return {};
    *width = file.width;
    *height = file.height;
    return pixels;
}

// Largest difference of any red, green or blue byte between two images, 0 if they agree. The byte
// count comes from the first image alone, so the second must have the same size.
int MaxChannelDifference(const qln::Image& a, const qln::Image& b)
{
    int worst = 0;
    const size_t bytes = 4u * a.width() * a.height();
    for (size_t i = 0; i < bytes; ++i)
    {
        // Every fourth byte is alpha. It is left out because JPEG, the archive's snapshot format,
        // does not store it; the folder test compares alpha separately, through whole rows.
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(int(a.rawPointer()[i]) - int(b.rawPointer()[i])));
    }
    return worst;
}

} // namespace

// Pins the defaults a reader starts from, then the two rules for what is handed in: user data is a
// map in which the last value for a key wins, and element sets are held by reference.
TEST(UgSituation, ANewSituationHoldsNothingAndSharesWhatItIsGiven)
{
    qln::PtrRef<Situation> situation = new Situation;
    EXPECT_TRUE(situation->name().isEmpty());
    EXPECT_TRUE(situation->date().isEmpty());
    ASSERT_NE(nullptr, situation->propertyCollection()) << "empty, not missing";
    EXPECT_EQ(0u, situation->propertyCollection()->count());
    EXPECT_EQ(nullptr, situation->snapshot());
    EXPECT_TRUE(situation->elementSets().empty());
    EXPECT_TRUE(situation->userData("any").isEmpty());

    situation->setUserData("k", "1");
    situation->setUserData("k", "2");
    situation->setUserData("a", "3");
    // Three calls but two keys: the second "k" replaced the first. Below, "a" comes first although
    // it was set last, as the map is ordered by key.
    EXPECT_EQ(2u, situation->userDataCount());
    EXPECT_EQ("2", situation->userData("k").toStdString());
    EXPECT_EQ("a", situation->allUserData().begin()->first.toStdString()) << "key order";

    qln::PtrRef<DataElementSet> set = new DataElementSet(1);
    situation->addElementSet(set.p());
    // The item is added after the set was handed over. Had the situation taken a copy, the count
    // read through it would still be 0.
    set->addItem(DataElementSetItem(1, 1, 5));
    EXPECT_EQ(1u, situation->elementSets()[0]->itemCount()) << "the set is shared";

    situation->setPropertyCollection(nullptr);
    ASSERT_NE(nullptr, situation->propertyCollection()) << "a null collection counts as empty";
    EXPECT_EQ(0u, situation->propertyCollection()->count());
}

// Checks the type names and texts that go into the document, without any file. A double is written
// with 15 significant digits and a float with six, both in the style of printf's %g.
TEST(UgSituationIo, ValueTextsFollowPrintfG)
{
    // %g changes to an exponent when the decimal exponent is below -4 or reaches the precision. So
    // 0.0001 stays plain and 0.00001 becomes 1e-05; 123456789012345 has exponent 14 and stays
    // plain, while 1234567890123456 has exponent 15 and is rounded to 1.23456789012346e+15.
    const struct
    {
        Variant value;
        const char* type;
        const char* text;
    } cases[] = {
        {Variant(-7), "INT", "-7"},
        {Variant(4294967295u), "UINT", "4294967295"},
        {Variant(1.0 / 3.0), "DOUBLE", "0.333333333333333"},
        {Variant(1e21), "DOUBLE", "1e+21"},
        {Variant(0.0001), "DOUBLE", "0.0001"},
        {Variant(0.00001), "DOUBLE", "1e-05"},
        {Variant(123456789012345.0), "DOUBLE", "123456789012345"},
        {Variant(1234567890123456.0), "DOUBLE", "1.23456789012346e+15"},
        {Variant(1234567.0f), "FLOAT", "1.23457e+06"},
        {Variant(0.5f), "FLOAT", "0.5"},
        {Variant(false), "BOOL", "false"},
        {Variant(zvl::Vec3d(1.0 / 3.0, 0, -2)), "VEC3D", "0.333333333333333 0 -2"},
        {Variant(zvl::Color3f(0.1f, 1.0f / 3.0f, 0)), "COLOR3F", "0.1 0.33333334 0"},
        {Variant("t"), "STRING", "t"},
        {Variant(), "INVALID", ""},
        {Variant(std::vector<Variant>{Variant(1)}), "ARRAY", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.type, SituationIoPrivate::typeAsString(c.value.type()).toStdString()) << c.text;
        // INVALID and ARRAY have an empty text. For an array the text therefore says nothing of
        // the items, and its type name has to tell it from an invalid value.
        EXPECT_EQ(c.text, SituationIoPrivate::getAsString(c.value).toStdString()) << c.type;
    }
    // A number that is no known type is named INVALID as well, so the writer has a type name for
    // whatever it is given.
    EXPECT_EQ("INVALID", SituationIoPrivate::typeAsString(static_cast<Variant::Type>(42)).toStdString());
}

// A value text that does not fit its type is the file's fault: a logged
// error, never an assertion (a host may stop on those).
TEST(UgSituationIo, ValuesReadFromTextByTypeName)
{
    // Records failed checks for as long as it lives, so it has to stand before the first
    // conversion. The count at the end then covers every case of the table.
    ugtest::ContinueAndRecord misuse;
    const char* const vec3d = "Situation value of type VEC3D does not hold three numbers";
    const char* const color3f = "Situation value of type COLOR3F does not hold three numbers";
    // Three numbers are the least for VEC3D and COLOR3F. With fewer the value is invalid, with
    // more the first three are kept, and both are logged. A bad INT text silently gives 0, a BOOL
    // is true only for exactly "true", and type names are case-sensitive, so "int" gives an
    // invalid value.
    const struct
    {
        const char* type;
        const char* text;
        Variant expected;
        const char* error;
    } cases[] = {
        {"INT", "12", Variant(12), nullptr},
        {"INT", "x", Variant(0), nullptr},
        {"UINT", "4000000000", Variant(4000000000u), nullptr},
        {"DOUBLE", "2.5e-3", Variant(2.5e-3), nullptr},
        {"FLOAT", "0.25", Variant(0.25f), nullptr},
        {"BOOL", "true", Variant(true), nullptr},
        {"BOOL", "TRUE", Variant(false), nullptr},
        {"BOOL", "1", Variant(false), nullptr},
        {"VEC3D", "1 2 3", Variant(zvl::Vec3d(1, 2, 3)), nullptr},
        {"VEC3D", "1 2 3 4", Variant(zvl::Vec3d(1, 2, 3)), vec3d},
        {"VEC3D", "1 2", Variant(), vec3d},
        {"VEC3D", "", Variant(), vec3d},
        {"COLOR3F", "0.5 0.25 1", Variant(zvl::Color3f(0.5f, 0.25f, 1.0f)), nullptr},
        {"COLOR3F", "0.5", Variant(), color3f},
        {"COLOR3F", "0.5 0.25 1 0", Variant(zvl::Color3f(0.5f, 0.25f, 1.0f)), color3f},
        {"STRING", "a b", Variant("a b"), nullptr},
        {"ARRAY", "", Variant(), nullptr},
        {"int", "12", Variant(), nullptr},
        {"", "12", Variant(), nullptr},
    };
    for (const auto& c : cases)
    {
        // One recorder for each case, so that errors() holds the lines of this conversion alone.
        ugtest::UgLogRecorder log;
        const Variant value =
            SituationIoPrivate::createFromStringValue(c.text, SituationIoPrivate::typeFromString(c.type));
        EXPECT_EQ(c.expected, value) << c.type << " '" << c.text << "'";
        EXPECT_EQ(c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}, log.errors())
            << c.type << " '" << c.text << "'";
    }
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}

// Writes and reads a folder while the C locale uses a decimal comma. Texts made or parsed with the
// locale's own rules would give "2,5", or lose the part after the point.
TEST(UgSituationIo, NumbersMeanTheSameUnderAnotherLocale)
{
    // Copied into a string at once, as the buffer setlocale returns may be overwritten by the next
    // call. It is needed at the end to put the locale back.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8")) << "the test needs the de_DE.UTF-8 locale";
    char formatted[16];
    // Shows that the locale is really in force. If printf still wrote a point here, the checks
    // below would pass without testing anything.
    std::snprintf(formatted, sizeof(formatted), "%g", 2.5);
    EXPECT_STREQ("2,5", formatted) << "the locale writes a decimal comma";
    qln::PtrRef<Situation> situation = new Situation;
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("s");
    set->setValue("d", SitQ(Variant(2.5)));
    set->setValue("f", SitQ(Variant(0.75f)));
    set->setValue("v", SitQ(Variant(zvl::Vec3d(1.5, -0.5, 1e-7))));
    situation->propertyCollection()->addPropertySet(set.p());
    const std::string folder = FreshFolder("sit-locale");
    // The results are only stored while the locale is changed. An assertion at this point would
    // leave the test early, and the tests after it would run with the decimal comma.
    const bool written = SituationIo::writeFolder(situation.p(), folder.c_str());
    qln::PtrRef<Situation> read = new Situation;
    const bool readBack = SituationIo::readFolder(read.p(), folder.c_str());
    const std::string document = BytesOf(folder + "/Situation.xml");
    // From here on assertions may return early, as the process has its former locale again.
    std::setlocale(LC_ALL, previous.c_str());

    ASSERT_TRUE(written);
    ASSERT_TRUE(readBack);
    // The angle brackets make this the whole text of an element, so a longer number that merely
    // contains 2.5 does not match.
    EXPECT_NE(std::string::npos, document.find(">2.5<")) << document;
    EXPECT_NE(std::string::npos, document.find(">1.5 -0.5 1e-07<")) << document;
    const qln::PropertySet& back = *read->propertyCollection()->propertySet(0);
    EXPECT_EQ(Variant(2.5), SitZ(back.value("d")));
    EXPECT_EQ(Variant(0.75f), SitZ(back.value("f")));
    EXPECT_EQ(Variant(zvl::Vec3d(1.5, -0.5, 1e-7)), SitZ(back.value("v")));
}

// Writes the rich situation, reads it into a new one and then looks at the files themselves: the
// documents, the picture's row order and the raw set data. The folder's snapshot is a PNG, which
// loses nothing, so no difference at all is allowed.
TEST(UgSituationIo, FolderRoundTripKeepsEverythingAndTheSnapshotExactly)
{
    qln::PtrRef<Situation> situation = RichSituation();
    situation->setDate("set by the caller");
    // Neither the fresh folder nor "nested" exists yet, so writeFolder has to make the whole chain
    // of parents.
    const std::string folder = FreshFolder("sit-rich") + "/nested/deeper";
    ASSERT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
    EXPECT_NE("set by the caller", situation->date().toStdString()) << "writing stamps the situation";
    // Five numbers with colons between them and no leading zeros: a field of 7 is written 7 and
    // not 07. The second and third fields cannot be 0, the last two can.
    EXPECT_TRUE(std::regex_match(situation->date().toStdString(), std::regex("[0-9]{4}:[1-9][0-9]?:[1-9][0-9]?:"
                                                                             "(0|[1-9][0-9]?):(0|[1-9][0-9]?)")))
        << situation->date().toStdString();
    struct stat info;
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the folder's mode has to be 0775 & ~022 = 0755.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0775u & ~mask, info.st_mode & 0777u) << "made with mode 0775 less the umask";

    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
    ExpectRichSituation(*situation, *read, "folder");
    ASSERT_NE(nullptr, read->snapshot());
    EXPECT_EQ(0, MaxChannelDifference(*situation->snapshot(), *read->snapshot()));
    // Upright in any viewer, as the archive's JPEG: the snapshot's row 0 is
    // the picture's bottom row, the file's last.
    unsigned int width = 0;
    unsigned int height = 0;
    // If the file cannot be read, the width and height stay 0, and the two assertions below stop
    // the test before the empty pixel buffer is indexed.
    const std::vector<uint8_t> topDown = PngTopDown(folder + "/Snapshot.png", &width, &height);
    ASSERT_EQ(64u, width);
    ASSERT_EQ(48u, height);
    const qln::Image& snapshot = *situation->snapshot();
    // File row 0 is compared with the snapshot's row 47, which starts at byte 47 * 64 * 4 = 12032,
    // file row 47 with the snapshot's row 0. Whole rows are compared, so alpha counts here too.
    for (unsigned int row = 0; row < height; ++row)
        EXPECT_EQ(0, std::memcmp(snapshot.rawPointer() + size_t(height - 1 - row) * width * 4,
                                 topDown.data() + size_t(row) * width * 4, size_t(width) * 4))
                << "file row " << row;

    // The documents as written.
    const std::string document = BytesOf(folder + "/Situation.xml");
    EXPECT_NE(std::string::npos, document.find("<Situation xmlns=\"")) << document;
    EXPECT_NE(std::string::npos, document.find("version=\"1\"")) << document;
    EXPECT_EQ(std::string::npos, document.find(" ID=")) << document;
    EXPECT_NE(std::string::npos, document.find("<timestamp>" + situation->date().toStdString() + "</timestamp>"));
    EXPECT_NE(std::string::npos, document.find("<ArrayKey type=\"ARRAY\""));
    EXPECT_NE(std::string::npos, document.find("type=\"INVALID\""));
    const std::string sets = BytesOf(folder + "/ElementSets.xml");
    EXPECT_NE(std::string::npos, sets.find("id=\"-5\"")) << sets;
    // The data file's name is made from the set's id with its sign. Readers go by the name in this
    // element, and in a folder also by the item count beside it.
    EXPECT_NE(std::string::npos, sets.find("<File itemCount=\"1\">ElementSetData-5.dat</File>")) << sets;
    // A data file is bare 32-bit integers without a header, three to an item: geometry, part and
    // element index.
    EXPECT_EQ(SetData({1, 2, 3}), BytesOf(folder + "/ElementSetData-5.dat"));
    EXPECT_EQ("", BytesOf(folder + "/ElementSetData3.dat")) << "an empty set gives an empty file";
    // At 12 bytes an item, 1200 bytes are 100 items.
    EXPECT_EQ(1200u, BytesOf(folder + "/ElementSetData12.dat").size());

    // Reading again appends the sets once more and merges the user data.
    read->setUserData("extra", "kept");
    ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
    // readFolder adds to the situation it is given and does not empty it first: three sets and
    // three more make six. User data merges by key, so the two stored keys replace themselves and
    // "extra" stays, which makes three.
    EXPECT_EQ(6u, read->elementSets().size());
    EXPECT_EQ(3u, read->userDataCount());
}

// The same round trip through one archive file. It differs from the folder in its snapshot, which
// is stored as JPEG and so comes back only nearly the same.
TEST(UgSituationIo, ArchiveRoundTripKeepsEverythingAndTheSnapshotAsJpeg)
{
    qln::PtrRef<Situation> situation = RichSituation();
    const std::string path = TempPath("sit-rich.zip");
    // Removes what an earlier run left, so that the entries listed below come from this write.
    std::remove(path.c_str());
    ASSERT_TRUE(SituationIo::writeArchiveFile(situation.p(), path.c_str()));
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readArchiveFile(read.p(), path.c_str()));
    ExpectRichSituation(*situation, *read, "archive");
    ASSERT_NE(nullptr, read->snapshot());
    EXPECT_EQ(64u, read->snapshot()->width());
    EXPECT_EQ(48u, read->snapshot()->height());
    // JPEG rounds colors even at its best quality, hence a small bound and not 0. The sizes are
    // compared first, as the helper takes its byte count from the written image alone.
    EXPECT_LE(MaxChannelDifference(*situation->snapshot(), *read->snapshot()), 8) << "JPEG at quality 100";

    // A plain container: exactly these entries, the snapshot as JPEG data.
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRStringArray names;
    ASSERT_TRUE(access.FindFiles(K(""), true, &names));
    std::vector<std::string> listed;
    for (int i = 0; i < names.GetNumItems(); ++i) listed.push_back(Text(KRZvlConvertApi::toString(names[i])));
    // Sorted, so that the test does not depend on the order of entries in the archive. The order
    // is by character: "-5" comes before "12", and "12" before "3".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::string>{"ElementSetData-5.dat", "ElementSetData12.dat", "ElementSetData3.dat",
                                        "ElementSets.xml", "Situation.xml", "Snapshot.png"}),
              listed);
    KRFxZipRawData jpeg;
    ASSERT_TRUE(access.ReadDataRaw(K("Snapshot.png"), &jpeg));
    // The length is asserted before the first two bytes are looked at. FF D8 is the marker every
    // JPEG stream starts with, so the entry holds JPEG data although its name ends in .png.
    ASSERT_GE(jpeg.NumBytes(), 2u);
    EXPECT_EQ(0xFF, static_cast<const unsigned char*>(jpeg.DataPtr())[0]);
    EXPECT_EQ(0xD8, static_cast<const unsigned char*>(jpeg.DataPtr())[1]);
}

// Sends a set of realistic size through both stores: a million items of 12 bytes are 12 MB of set
// data. The indices go up in steps of three, so a lost or shifted item changes the set.
TEST(UgSituationIo, AMillionItemsComeBackFromFolderAndArchive)
{
    qln::PtrRef<Situation> situation = new Situation;
    qln::PtrRef<DataElementSet> set = new DataElementSet(9);
    std::vector<size_t> indices(1000000);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i * 3;
    set->addItems(2, 4, indices);
    situation->addElementSet(set.p());
    situation->addElementSetInfo(SetInfo(9, "big", ""));
    const std::string folder = FreshFolder("sit-million");
    const std::string archive = TempPath("sit-million.zip");
    std::remove(archive.c_str());
    ASSERT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
    ASSERT_TRUE(SituationIo::writeArchiveFile(situation.p(), archive.c_str()));
    for (bool fromFolder : {true, false})
    {
        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(fromFolder ? SituationIo::readFolder(read.p(), folder.c_str())
                               : SituationIo::readArchiveFile(read.p(), archive.c_str()));
        ASSERT_EQ(1u, read->elementSets().size());
        // Compares the sets directly; a text for each of a million items would be slow to make and
        // of no use in a failure message.
        EXPECT_TRUE(read->elementSets()[0]->isEqual(*set)) << fromFolder;
    }
}

// A situation document of n keys in one set against one of 10n: reading
// grows with the keys (a search of the keys per key read took their square:
// 40,000 keys in 2 MB took 4.9 s). The keys come back in document order.
TEST(UgSituationIo, ReadsADocumentInTimeLinearInItsKeys)
{
    // Makes a folder whose document has the given number of keys in one property set. The number
    // is part of the folder's name, so the small and the large folder do not replace each other.
    const auto folderOf = [](int keys) {
        qln::PtrRef<Situation> situation = new Situation;
        qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
        qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("many");
        for (int k = 0; k < keys; ++k)
            set->setValue("key" + std::to_string(k), qln::Variant(k));
        collection->addPropertySet(set.p());
        situation->setPropertyCollection(collection.p());
        const std::string folder = FreshFolder("sit-keys-" + std::to_string(keys));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda that
        // returns the folder cannot do. The same holds for the reading lambda below.
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
        return folder;
    };
    const std::string small = folderOf(1000);
    // Both folders are written before the measurement, so the times compared are those of reading
    // alone.
    const std::string large = folderOf(10000);
    const auto read = [](const std::string& folder) {
        qln::PtrRef<Situation> situation = new Situation;
        EXPECT_TRUE(SituationIo::readFolder(situation.p(), folder.c_str()));
        return situation;
    };
    // Ten times the keys should take about ten times as long. A search through all earlier keys
    // for each key read would take about a hundred times as long.
    const double ratio = qlntest::growthRatio([&] { read(small); }, [&] { read(large); });
    EXPECT_LT(ratio, qlntest::kLinearGrowthBound);

    const qln::PtrRef<Situation> back = read(large);
    ASSERT_EQ(back->propertyCollection()->count(), 1u);
    const qln::PropertySet* set = back->propertyCollection()->propertySet(0);
    ASSERT_EQ(set->count(), 10000u);
    EXPECT_EQ(set->allKeys()[0], qln::Str("key0"));
    EXPECT_EQ(set->allKeys()[9999], qln::Str("key9999"));
    EXPECT_EQ(set->value("key1234").getInt(), 1234);
}

// Optional parts leave no file or entry behind when there is nothing to store. The image set here
// has no pixels and counts as no snapshot.
TEST(UgSituationIo, WithoutSetsAndSnapshotOnlyTheSituationDocumentIsWritten)
{
    qln::PtrRef<Situation> situation = new Situation;
    situation->setSnapshot(new qln::Image);
    const std::string folder = FreshFolder("sit-plain");
    ASSERT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
    EXPECT_EQ(std::vector<zvl::String>{zvl::String("Situation.xml")},
              zvl::FileSystem::getAllFilesInDirectory(zvl::String(folder.c_str())));
    const std::string document = BytesOf(folder + "/Situation.xml");
    // The empty collection still gets its element. It has to, as the readers refuse a situation
    // document that has no PropertySetCollection.
    EXPECT_NE(std::string::npos, document.find("<PropertySetCollection />")) << document;
    EXPECT_NE(std::string::npos, document.find("<UserData />")) << document;

    const std::string path = TempPath("sit-plain.zip");
    std::remove(path.c_str());
    ASSERT_TRUE(SituationIo::writeArchiveFile(situation.p(), path.c_str()));
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRStringArray names;
    ASSERT_TRUE(access.FindFiles(K(""), true, &names));
    ASSERT_EQ(1, names.GetNumItems()) << "a snapshot without pixels is not stored";
    EXPECT_EQ("Situation.xml", Text(KRZvlConvertApi::toString(names[0])));
}

// A folder's element-set document and data files come from outside: a
// "File" text is opened only as a plain name in the folder, a file is read
// by its length (never by "itemCount") and negative element indices are
// skipped.
TEST(UgSituationIo, FolderSetsReadOnlyPlainFilesWithinTheirLength)
{
    // The situation lies one level below the root, so that "../outside.dat" names a file that does
    // exist. An empty set then shows that the name was refused, not that the file was missing.
    const std::string root = FreshFolder("sit-hostile");
    const std::string folder = root + "/situation";
    // Writes a valid Situation.xml first; without one, readFolder would fail before it came to the
    // element sets.
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), folder.c_str()));
    // Six items of three integers, 72 bytes in all.
    const std::string six = SetData({1, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 4, 1, 1, 5});
    WriteBytes(folder + "/six.dat", six);
    // Three items with the element indices -1, 7 and the smallest integer, so only the middle one
    // may be kept.
    WriteBytes(folder + "/negative.dat", SetData({1, 1, -1, 1, 1, 7, 1, 1, INT32_MIN}));
    // 30 bytes are two whole items of 12 bytes and 6 bytes left over, which do not make an item.
    WriteBytes(folder + "/ragged.dat", six.substr(0, 30));
    WriteBytes(root + "/outside.dat", six);
    // The number of items read is the smaller of "itemCount" and the whole items in the file: 4 of
    // 6 when 4 are asked for, 6 when 2147483647 are, none for 0 or -3. A name with a slash in it,
    // a dot name, an empty name or a missing file gives an empty set.
    const struct
    {
        const char* file;
        const char* itemCount;
        size_t items;
    } cases[] = {
        {"six.dat", "6", 6},
        {"six.dat", "4", 4},
        {"six.dat", "2147483647", 6},
        {"six.dat", "0", 0},
        {"six.dat", "-3", 0},
        {"ragged.dat", "9", 2},
        {"negative.dat", "3", 1},
        {"../outside.dat", "6", 0},
        {"sub/six.dat", "6", 0},
        {"/etc/passwd", "6", 0},
        {".", "6", 0},
        {"..", "6", 0},
        {"", "6", 0},
        {"missing.dat", "6", 0},
    };
    std::string document = "<ElementSets>";
    // Every set gets the id 1: sets with equal ids are still read as separate sets. The cases on
    // six.dat differ in their item count, so each of them reads the file for itself.
    for (const auto& c : cases)
        document += std::string("<ElementSet id=\"1\"><File itemCount=\"") + c.itemCount + "\">" + c.file +
                    "</File></ElementSet>";
    WriteBytes(folder + "/ElementSets.xml", document + "</ElementSets>");

    ugtest::UgLogRecorder log;
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
    // Neither a refused name nor a missing file is logged; the set just comes back empty.
    EXPECT_TRUE(log.errors().empty());
    const std::vector<const DataElementSet*> sets = read->elementSets();
    // A set is kept even when its file gives nothing, so set i belongs to case i. The loop below
    // depends on that.
    ASSERT_EQ(std::size(cases), sets.size());
    for (size_t i = 0; i < sets.size(); ++i)
        EXPECT_EQ(cases[i].items, sets[i]->itemCount()) << cases[i].file << " " << cases[i].itemCount;
    EXPECT_EQ(std::vector<std::string>{"1/1/7"}, ItemsOf(*sets[6]));
}

// In an archive the entry's own length alone decides how many items there are, unlike in a folder,
// where "itemCount" can lower the number. A name with a slash is accepted too, as it names an
// entry of the same archive.
TEST(UgSituationIo, ArchiveSetsTakeTheWholeEntryInWholeItems)
{
    const std::string path = TempPath("sit-entries.zip");
    const std::string document = "<ElementSets><ElementSet id=\"4\"><File itemCount=\"1\">a.dat</File></ElementSet>"
                                 "<ElementSet id=\"5\"><File itemCount=\"9\">sub/b.dat</File></ElementSet>"
                                 "<ElementSet id=\"6\"><File itemCount=\"9\">none.dat</File></ElementSet>"
                                 "</ElementSets>";
    // "a.dat" has 39 bytes, three items and three bytes over, though its set claims one item.
    // "sub/b.dat" has two items, one with a negative index, though its set claims nine. No entry
    // is called "none.dat".
    ASSERT_TRUE(WriteEntries(path, {{"Situation.xml", "<Situation version=\"1\"><PropertySetCollection/></Situation>"},
                                    {"ElementSets.xml", document},
                                    {"a.dat", SetData({3, 3, 3, 1, 1, 1, 2, 2, 2}) + "xyz"},
                                    {"sub/b.dat", SetData({0, 0, -4, 0, 0, 4})}}));
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readArchiveFile(read.p(), path.c_str()));
    const std::vector<const DataElementSet*> sets = read->elementSets();
    ASSERT_EQ(3u, sets.size());
    EXPECT_EQ((std::vector<std::string>{"1/1/1", "2/2/2", "3/3/3"}), ItemsOf(*sets[0]))
        << "every whole item, sorted; itemCount is ignored";
    EXPECT_EQ(std::vector<std::string>{"0/0/4"}, ItemsOf(*sets[1])) << "a negative index is skipped";
    // An entry that is not there gives an empty set and does not fail the reading.
    EXPECT_EQ(0u, sets[2]->itemCount());
}

// A set's id comes from the file: a set without one (with one that is no
// integer, or -1, the id of no set) is skipped with a message, not
// asserted; any other integer is an id.
TEST(UgSituationIo, ElementSetWithoutAnIdIsSkippedWithAMessage)
{
    ugtest::ContinueAndRecord misuse;
    const std::string folder = FreshFolder("sit-set-ids");
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), folder.c_str()));
    WriteBytes(folder + "/one.dat", SetData({1, 2, 3}));
    WriteBytes(folder + "/ElementSets.xml",
               "<ElementSets>"
               "<ElementSet><Name>none</Name><File itemCount=\"1\">one.dat</File></ElementSet>"
               "<ElementSet id=\"-2\"><Name>minus</Name><File itemCount=\"1\">one.dat</File></ElementSet>"
               "<ElementSet id=\"x\"><Name>text</Name><File itemCount=\"1\">one.dat</File></ElementSet>"
               "<ElementSet id=\"-1\"><Name>invalid</Name><File itemCount=\"1\">one.dat</File></ElementSet>"
               "<ElementSet id=\"7\"><Name>seven</Name><File itemCount=\"1\">one.dat</File></ElementSet>"
               "</ElementSets>");
    ugtest::UgLogRecorder log;
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
    // Three of the five sets are skipped, with one line for each: the one without an id, the one
    // with "x" and the one with -1.
    EXPECT_EQ(std::vector<std::string>(3, "Element set without a valid id: not read"), log.errors());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
    const std::vector<qln::ug::SetInfo> infos = read->elementSetInfos();
    // A skipped set leaves neither a set nor an info behind, so the two lists still match entry by
    // entry.
    ASSERT_EQ(2u, infos.size());
    ASSERT_EQ(2u, read->elementSets().size());
    EXPECT_EQ(-2, infos[0].id());
    EXPECT_EQ("minus", infos[0].name().toStdString());
    EXPECT_EQ(7, infos[1].id());
    EXPECT_EQ(std::vector<std::string>{"1/2/3"}, ItemsOf(*read->elementSets()[0]));
}

// Goes through the failures of folder reading and writing and compares the complete log each time,
// word for word and in order. Whoever changes a message in the code has to change it here as well.
TEST(UgSituationIo, FolderFailuresAreLoggedExactly)
{
    const std::string root = FreshFolder("sit-fail");
    ugtest::ContinueAndRecord misuse;
    {
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        // The name shows whether a failed reading touched the situation. A folder's reader leaves
        // it alone, while an archive's reader clears it first.
        read->setName("kept");
        EXPECT_FALSE(SituationIo::readFolder(read.p(), (root + "/none").c_str()));
        EXPECT_EQ(std::vector<std::string>{"Failed loading situation from folder: " + root +
                                           "/none. Folder does not exist"},
                  log.errors());
        EXPECT_EQ("kept", read->name().toStdString());
    }
    // What the document gets wrong is logged before the reading fails; none
    // of it is an assertion.
    const struct
    {
        const char* what;
        const char* document;
        const char* error;
    } damaged[] = {
        {"not XML", "<Situation", nullptr},
        {"another root", "<Other version=\"1\"><PropertySetCollection/></Other>", nullptr},
        {"no collection", "<Situation version=\"1\"><Name>x</Name></Situation>",
         "Situation document without PropertySetCollection"},
        {"no version", "<Situation><Name>n</Name><PropertySetCollection/></Situation>",
         "Situation document without a valid version"},
        {"a version that is no integer", "<Situation version=\"one\"><PropertySetCollection/></Situation>",
         "Situation document without a valid version"},
        {"empty", "", nullptr},
    };
    const std::string folder = root + "/damaged";
    // Makes a valid folder once, and the root above it, which later steps write into. The loop
    // then replaces the situation document alone.
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), folder.c_str()));
    for (const auto& d : damaged)
    {
        WriteBytes(folder + "/Situation.xml", d.document);
        // Forgets the checks recorded so far, so that the count below belongs to this document.
        misuse.clear();
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        read->setName("kept");
        EXPECT_FALSE(SituationIo::readFolder(read.p(), folder.c_str())) << d.what;
        std::vector<std::string> expected{"Failed loading situation. " + folder + "/Situation.xml could not be openend"};
        // The particular reason is logged before the general line, so it goes to the front.
        // Documents that are not XML, are empty or have another root give the general line alone.
        if (d.error) expected.insert(expected.begin(), d.error);
        EXPECT_EQ(expected, log.errors()) << d.what;
        // Two of the refused documents carry a name of their own, "x" and "n". That "kept" is
        // still there shows that nothing is taken over before the whole document is accepted.
        EXPECT_EQ("kept", read->name().toStdString()) << d.what;
        EXPECT_EQ(0u, misuse.count()) << d.what << ": " << misuse.all();
    }

    // Any integer is a version, -1 among them.
    WriteBytes(folder + "/Situation.xml", "<Situation version=\"-1\"><Name>n</Name><PropertySetCollection/></Situation>");
    qln::PtrRef<Situation> versioned = new Situation;
    EXPECT_TRUE(SituationIo::readFolder(versioned.p(), folder.c_str()));
    EXPECT_EQ("n", versioned->name().toStdString());

    // A damaged element-set document: read without sets.
    WriteBytes(folder + "/Situation.xml", "<Situation version=\"7\"><PropertySetCollection/></Situation>");
    WriteBytes(folder + "/ElementSets.xml", "<ElementSets><ElementSet");
    {
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        // A damaged element-set document costs the sets only: the reading succeeds, with a line in
        // the log. A damaged situation document makes it fail.
        EXPECT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Failed loading element sets for situation. ElementSets.xml could not be "
                                           "openend"},
                  log.errors());
        EXPECT_TRUE(read->elementSets().empty());
    }

    // Writing where a file stands in the way of the folder: nothing can be
    // written, and one line says why.
    WriteBytes(root + "/blocker", "x");
    qln::PtrRef<Situation> situation = RichSituation();
    {
        ugtest::UgLogRecorder log;
        // The rich situation would give several files, yet one line is logged: the writer gives up
        // when the first document cannot be written. The line names the part of the path that is a
        // file.
        EXPECT_FALSE(SituationIo::writeFolder(situation.p(), (root + "/blocker/sub").c_str()));
        EXPECT_EQ((std::vector<std::string>{"Could not write situation file: " + root + "/blocker/sub/Situation.xml: '" +
                                            root + "/blocker' is not a folder"}),
                  log.errors());
    }
    // A data file that cannot be created: the others are still written.
    const std::string blocked = root + "/blocked";
    ASSERT_EQ(0, mkdir(blocked.c_str(), 0775));
    // A folder under the data file's name makes opening it for writing fail, whatever the rights
    // of the user who runs the test.
    ASSERT_EQ(0, mkdir((blocked + "/ElementSetData12.dat").c_str(), 0775));
    {
        ugtest::UgLogRecorder log;
        // A data file that cannot be written does not make writeFolder fail, so a caller learns of
        // the lost set from the log alone.
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), blocked.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Could not create element file: " + blocked + "/ElementSetData12.dat"},
                  log.errors());
        EXPECT_EQ(SetData({1, 2, 3}), BytesOf(blocked + "/ElementSetData-5.dat"));
    }
}

// Archive failures are spread over two log channels, that of the situations and that of the
// application. Both are recorded, so a line that moves from one to the other is noticed.
TEST(UgSituationIo, ArchiveFailuresAreLoggedExactly)
{
    ugtest::ContinueAndRecord misuse;
    const std::string missing = TempPath("sit-none/none.zip");
    {
        ugtest::UgLogRecorder log;
        ugtest::UgLogRecorder app("qln.comp.app");
        qln::PtrRef<Situation> situation = new Situation;
        // The archive's parent folder does not exist, and writeArchiveFile does not make it as
        // writeFolder would. The application's channel alone reports this failure.
        EXPECT_FALSE(SituationIo::writeArchiveFile(situation.p(), missing.c_str()));
        EXPECT_TRUE(log.errors().empty());
        EXPECT_EQ(std::vector<std::string>{"Could not create situations archive: " + missing}, app.errors());
    }
    {
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        read->setName("cleared");
        EXPECT_FALSE(SituationIo::readArchiveFile(read.p(), missing.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Could not open situations archive: " + missing}, log.errors());
        // The situation is cleared before the archive is opened, so even a path that cannot be
        // opened costs the caller the former contents.
        EXPECT_TRUE(read->name().isEmpty());
    }
    // Archives without a readable situation document.
    const struct
    {
        const char* what;
        const char* entry;
        const char* text;
        const char* error;
    } bodies[] = {
        {"no document", "Other.xml", "<x/>", nullptr},
        {"not XML", "Situation.xml", "<Situation", nullptr},
        {"no collection", "Situation.xml", "<Situation version=\"1\"/>", "Situation document without PropertySetCollection"},
        {"no version", "Situation.xml", "<Situation><PropertySetCollection/></Situation>",
         "Situation document without a valid version"},
    };
    for (const auto& b : bodies)
    {
        const std::string path = TempPath("sit-body.zip");
        std::remove(path.c_str());
        {
            // The inner block ends the writer's access before the archive is read. Close is
            // asserted as well, so a failure to store the entry is not taken for a reading
            // failure.
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
            ASSERT_TRUE(access.WriteDataRaw(K(b.entry), b.text, unsigned(std::strlen(b.text)), true));
            ASSERT_TRUE(access.Close());
        }
        ugtest::UgLogRecorder log;
        ugtest::UgLogRecorder app("qln.comp.app");
        qln::PtrRef<Situation> read = new Situation;
        read->setName("cleared");
        EXPECT_FALSE(SituationIo::readArchiveFile(read.p(), path.c_str())) << b.what;
        // A missing entry and a damaged one give the same line. The application's channel then
        // adds the archive's path, which this line does not have.
        std::vector<std::string> expected{"Failed loading situation. Situation.xml could not be openend"};
        if (b.error) expected.insert(expected.begin(), b.error);
        EXPECT_EQ(expected, log.errors()) << b.what;
        EXPECT_EQ(std::vector<std::string>{"Failed to load situation from xml Situation.xml in archive: " + path},
                  app.errors())
            << b.what;
        EXPECT_TRUE(read->name().isEmpty()) << b.what;
    }
}

// The writers need as many infos as sets; after the failed check only the
// pairs both lists hold are written.
TEST(UgSituationIo, UnequalSetAndInfoListsWriteTheCommonLength)
{
    ugtest::ContinueAndRecord misuse;
    // One pass has two sets and one info, the other one set and two infos. Either way the common
    // length is 1, so neither list may be indexed by the other's size.
    for (bool moreSets : {true, false})
    {
        qln::PtrRef<Situation> situation = new Situation;
        qln::PtrRef<DataElementSet> set = new DataElementSet(1);
        set->addItem(DataElementSetItem(1, 1, 1));
        situation->addElementSet(set.p());
        situation->addElementSetInfo(SetInfo(1, "one", ""));
        if (moreSets)
            situation->addElementSet(set.p());
        else
            situation->addElementSetInfo(SetInfo(2, "two", ""));
        const std::string folder = FreshFolder("sit-unequal");
        const std::string archive = TempPath("sit-unequal.zip");
        std::remove(archive.c_str());
        misuse.clear();
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
        EXPECT_TRUE(SituationIo::writeArchiveFile(situation.p(), archive.c_str()));
        // The text is the failed condition as it is recorded, so this line has to follow if the
        // condition in the writers is reworded.
        EXPECT_UG_CHECK(misuse, "situation->elementSets().size() == situation->elementSetInfos().size()", "");
        for (bool fromFolder : {true, false})
        {
            qln::PtrRef<Situation> read = new Situation;
            ASSERT_TRUE(fromFolder ? SituationIo::readFolder(read.p(), folder.c_str())
                                   : SituationIo::readArchiveFile(read.p(), archive.c_str()));
            ASSERT_EQ(1u, read->elementSets().size()) << moreSets << fromFolder;
            EXPECT_EQ(1u, read->elementSets()[0]->itemCount());
        }
    }
}

// Each entry point has its own check of the situation and returns false after it: four calls, four
// recorded checks.
TEST(UgSituationIo, ANullSituationIsMisuse)
{
    ugtest::ContinueAndRecord misuse;
    EXPECT_FALSE(SituationIo::readFolder(nullptr, "x"));
    EXPECT_FALSE(SituationIo::writeFolder(nullptr, "x"));
    EXPECT_FALSE(SituationIo::readArchiveFile(nullptr, "x"));
    EXPECT_FALSE(SituationIo::writeArchiveFile(nullptr, "x"));
    EXPECT_EQ(4u, misuse.count());
    EXPECT_UG_CHECK(misuse, "situation", "");
}

// Mended fault: a snapshot's header decided how much memory it got (a
// 971 KB "Snapshot.png" took 985 MB, a JPEG snapshot saying 8192 x 8192
// with data for 16 x 8 took 274 MB). A snapshot of more than 16 megapixels
// is refused from its header; the situation is read without it. Each file
// here is small: only the cap refuses it.
TEST(UgSituationIo, SnapshotsBeyondTheCapAreRefusedFromTheirHeader)
{
    const std::string folder = FreshFolder("sit-snapshot-cap");
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), folder.c_str()));
    // The cap is 16777216 pixels, and 4096 x 4096 meets it exactly and is still read. One more
    // column or row, 16781312 pixels, is refused, so the product counts and not one side alone.
    const struct
    {
        unsigned int width;
        unsigned int height;
        bool read;
    } sizes[] = {{4096, 4096, true}, {4097, 4096, false}, {4096, 4097, false}};
    for (const auto& size : sizes)
    {
        {
            // A dark picture: a few hundred kilobytes of PNG.
            qln::Image picture(size.width, size.height);
            ASSERT_TRUE(qln::ImageIoPng::saveImage(picture, (folder + "/Snapshot.png").c_str()));
        }
        // Small, yet enough bytes to inflate to the pixels: only the cap
        // refuses it.
        const unsigned long long fileBytes = BytesOf(folder + "/Snapshot.png").size();
        EXPECT_LT(fileBytes, 1ull << 20);
        // Deflate shrinks data at most about 1032 times, so 67108864 bytes of pixels need a file
        // of at least 65028 bytes. Without this check the picture might be refused for having too
        // little data, and the cap would go untested.
        EXPECT_GE(1032 * fileBytes, 4ull * size.width * size.height) << fileBytes;
        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str())) << size.width << "x" << size.height;
        // A refused snapshot does not fail the reading, it is just missing. This is asserted
        // because the pointer is used below.
        ASSERT_EQ(size.read, read->snapshot() != nullptr) << size.width << "x" << size.height;
        if (size.read)
        {
            EXPECT_EQ(size.width, read->snapshot()->width());
        }
    }

    // An archive's snapshot is JPEG: a header of 8192 x 8192 over the data
    // of 16 x 8, and an entry of no JPEG that inflates to megabytes.
    qln::PtrRef<Situation> small = new Situation;
    small->setSnapshot(Gradient(16, 8).p());
    const std::string written = TempPath("sit-snapshot-cap.zip");
    std::remove(written.c_str());
    ASSERT_TRUE(SituationIo::writeArchiveFile(small.p(), written.c_str()));
    // Takes the JPEG stream from an archive the writer made, so the forged entry below is a
    // well-formed file in all but its size fields.
    std::string jpeg;
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(written), KR_ZIP_OPEN_READ_ONLY));
        KRFxZipRawData raw;
        ASSERT_TRUE(access.ReadDataRaw(K("Snapshot.png"), &raw));
        // The length is given explicitly, as JPEG data contains zero bytes. The bytes are copied
        // before the raw data goes out of scope.
        jpeg.assign(static_cast<const char*>(raw.DataPtr()), raw.NumBytes());
    }
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);
    std::string forged = jpeg;
    // After the two marker bytes FF C0 come a length of two bytes and one byte for the sample
    // precision, so height and width start at offset 5, two bytes each with the high byte first.
    // 20 00 is 8192. The string needs its length of 4, as it would otherwise end at the first
    // zero.
    forged.replace(sof + 5, 4, std::string("\x20\x00\x20\x00", 4));
    const struct
    {
        const char* what;
        std::string snapshot;
        std::string message;
    } entries[] = {
        {"a header of 8192 x 8192", forged,
         "JPEG image 'Snapshot.png' of 8192 x 8192 pixels is too large: at most 16777216 pixels, and no more bytes "
         "than they take."},
        {"no JPEG", "not a jpeg" + std::string(8u << 20, '\0'), "Error decoding JPEG image 'Snapshot.png'"},
    };
    for (const auto& e : entries)
    {
        const std::string path = TempPath("sit-snapshot-forged.zip");
        ASSERT_TRUE(WriteEntries(path, {{"Situation.xml",
                                         "<Situation version=\"1\"><Name>n</Name><PropertySetCollection/></Situation>"},
                                        {"Snapshot.png", e.snapshot}}));
        ugtest::UgLogRecorder krfx("qln.zvl.unstruct.krfx");
        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(SituationIo::readArchiveFile(read.p(), path.c_str())) << e.what;
        EXPECT_EQ("n", read->name().toStdString()) << e.what;
        EXPECT_EQ(nullptr, read->snapshot()) << e.what;
        EXPECT_EQ(std::vector<std::string>{e.message}, krfx.errors()) << e.what;
    }
}

// Mended fault: a progressive snapshot of 30,000 empty scans (2 KB in the
// archive) decoded for 65 s and was accepted. The decoder refuses more than
// 256 scans, more coefficients than 64 MiB and more blocks than its scan
// data has bits; the situation is read without the snapshot, and the
// archive layer says why.
TEST(UgSituationIo, ArchiveSnapshotsBeyondTheDecodersBoundsAreRefused)
{
    // A 4096 x 4096 picture has 262144 blocks in each of three components; with 64 coefficients of
    // two bytes each they take 100663296 bytes. At 1024 x 1024 there are 49152 blocks, which need
    // one bit each: 6144 bytes of scan data are just enough, 6143 are not. An empty message marks
    // the picture that is accepted.
    const struct
    {
        jpegtest::Picture picture;
        const char* message;
    } cases[] = {
        {{4096, 4096, 0x11, true, 30000, 0, 0},
         "JPEG image 'Snapshot.png' is refused: its scans would keep 100663296 bytes of coefficients, more than "
         "67108864."},
        {{1024, 1024, 0x11, true, 257, 6144, 0}, "JPEG image 'Snapshot.png' is refused: it has more than 256 scans."},
        {{1024, 1024, 0x11, true, 256, 6144, 0}, ""},
        {{1024, 1024, 0x11, true, 256, 6143, 0},
         "JPEG image 'Snapshot.png' is refused: its 49152 blocks have fewer bits of scan data (6143 bytes)."},
    };
    for (const auto& c : cases)
    {
        const std::string path = TempPath("sit-snapshot-scans.zip");
        ASSERT_TRUE(WriteEntries(path, {{"Situation.xml",
                                         "<Situation version=\"1\"><Name>n</Name><PropertySetCollection/></Situation>"},
                                        {"Snapshot.png", jpegtest::Jpeg(c.picture)}}));
        ugtest::UgLogRecorder krfx("qln.zvl.unstruct.krfx");
        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(SituationIo::readArchiveFile(read.p(), path.c_str())) << c.message;
        EXPECT_EQ("n", read->name().toStdString()) << c.message;
        // With 256 scans and 6144 bytes the third picture stands exactly on both bounds and has to
        // be read. In the first one the coefficients are reported although it has too many scans
        // too, so one line is all that is logged.
        EXPECT_EQ(*c.message == '\0', read->snapshot() != nullptr) << c.message;
        EXPECT_EQ(*c.message ? std::vector<std::string>{c.message} : std::vector<std::string>(), krfx.errors());
    }
}

// Mended fault: sets that name one data block read it once each, so 200
// sets naming an entry of 12 MB took 2.4 GB from 13 KB. A block is read for
// the first set that names it; a later set gets a copy of that set's items
// while the copies stay within the items read from the blocks (a situation
// read twice and written names each block from two sets), and the sets
// beyond are read without items, said in one line. In a folder a block is
// a file read with one item count.
TEST(UgSituationIo, SetsThatShareADataBlockReadItOnce)
{
    // 100000 times the same item 2/2/2. A set keeps equal items once, so each set that names this
    // block ends with one item.
    const std::string same = SetData(std::vector<int32_t>(3 * 100000, 2));
    const std::string three = SetData({1, 1, 1, 1, 1, 2, 1, 1, 3});
    const std::string two = SetData({2, 2, 1, 2, 2, 2});
    // Builds the element-set document from pairs of file name and item count, numbering the ids
    // from 1.
    const auto documentOf = [](const std::vector<std::pair<const char*, int>>& files) {
        std::string document = "<ElementSets>";
        int id = 1;
        for (const auto& file : files)
            document += "<ElementSet id=\"" + std::to_string(id++) + "\"><File itemCount=\"" +
                        std::to_string(file.second) + "\">" + file.first + "</File></ElementSet>";
        return document + "</ElementSets>";
    };
    const std::string body = "<Situation version=\"1\"><PropertySetCollection/></Situation>";
    const std::string refused =
        "Element sets read without items, as they share data blocks with other sets beyond the items the blocks "
        "hold: 2";

    std::vector<std::pair<const char*, int>> manyOnOne(200, {"same.dat", 100000});
    // The two blocks hold 3 + 2 = 5 items, so copies of 5 items are allowed. The third set copies
    // 3. The fourth would make it 6 and stays empty, which uses nothing up, so the fifth may still
    // copy 2. The sixth would make it 7 and stays empty. Positions 0 and 2 name the same block in
    // every document here, which the last check of the loop relies on.
    const std::vector<std::pair<const char*, int>> shared = {
        {"three.dat", 3}, {"two.dat", 2}, {"three.dat", 3}, {"three.dat", 3}, {"two.dat", 2}, {"two.dat", 2}};
    const std::string archive = TempPath("sit-shared-blocks.zip");
    const std::string many = TempPath("sit-many-on-one.zip");
    ASSERT_TRUE(WriteEntries(archive, {{"Situation.xml", body},
                                       {"ElementSets.xml", documentOf(shared)},
                                       {"three.dat", three},
                                       {"two.dat", two}}));
    ASSERT_TRUE(WriteEntries(many, {{"Situation.xml", body}, {"ElementSets.xml", documentOf(manyOnOne)}, {"same.dat", same}}));
    const std::string folder = FreshFolder("sit-shared-files");
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), folder.c_str()));
    WriteBytes(folder + "/three.dat", three);
    WriteBytes(folder + "/two.dat", two);
    // Another item count reads the file again: it gives other items.
    WriteBytes(folder + "/ElementSets.xml", documentOf({{"three.dat", 3},
                                                        {"two.dat", 2},
                                                        {"three.dat", 3},
                                                        {"three.dat", 1},
                                                        {"three.dat", 3},
                                                        {"two.dat", 2},
                                                        {"two.dat", 2}}));
    // The folder reads 3 + 2 items and one more for the set that asks for a single item of
    // three.dat, so copies of 6 are allowed. Two sets copy 3 each, and the last two get none. In
    // the third case 199 copies of one item stay far below the 100000 items read, so nothing is
    // refused.
    const struct
    {
        const char* what;
        std::function<bool(Situation*)> read;
        std::vector<size_t> items;
        std::vector<std::string> errors;
    } cases[] = {
        {"archive", [&](Situation* s) { return SituationIo::readArchiveFile(s, archive.c_str()); }, {3, 2, 3, 0, 2, 0},
         {refused}},
        {"folder", [&](Situation* s) { return SituationIo::readFolder(s, folder.c_str()); }, {3, 2, 3, 1, 3, 0, 0},
         {refused}},
        {"200 sets on one block", [&](Situation* s) { return SituationIo::readArchiveFile(s, many.c_str()); },
         std::vector<size_t>(200, 1),
         {}},
    };
    for (const auto& c : cases)
    {
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(c.read(read.p())) << c.what;
        std::vector<size_t> items;
        for (const DataElementSet* set : read->elementSets()) items.push_back(set->itemCount());
        EXPECT_EQ(c.items, items) << c.what;
        // The sets left without items share one line that gives their number, so a document with
        // thousands of them cannot fill the log.
        EXPECT_EQ(c.errors, log.errors()) << c.what;
        // A copy has the items of the set read first.
        EXPECT_EQ(ItemsOf(*read->elementSets()[0]), ItemsOf(*read->elementSets()[2])) << c.what;
    }
}
