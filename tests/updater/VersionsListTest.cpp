// The one walk over the versions list, in its two depths.
#include "updater/VersionsList.h"

#include "VersionsListTestSupport.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <optional>

using namespace versionslisttest;

namespace
{

VersionsList ReadAll(const std::string& list, Version installed = Version(1, 0, 2))
{
    return ReadVersionsList(list, installed, VersionsListDetail::EveryField);
}

// The message of the error the walk throws, or nullopt when it does not throw.
std::optional<std::string> ErrorOf(const std::string& list, VersionsListDetail detail)
{
    try
    {
        ReadVersionsList(list, Version(1, 0, 0), detail);
    }
    catch (const QuillmereException& error)
    {
        return std::string(error.what());
    }
    return std::nullopt;
}

}

TEST(VersionsListTest, OnlyTheEntriesAboveTheInstalledVersionAreTaken)
{
    const std::string list = List({
        Entry(1, 0, 4, UpdateFile("Quillmere", 100) + RemoveFile("old.dat")),
        Entry(1, 0, 3, UpdateFile("QuillmereUpdater", 20)),
        Entry(1, 0, 2, UpdateFile("Quillmere", 1000)),
        // Never read: it lacks every required element.
        Entry(1, 0, 1, File("<Unknown/>")),
    });
    const VersionsList read = ReadAll(list);
    ASSERT_EQ(read.versions.size(), 2u);
    EXPECT_EQ(read.versions[0].version, Version(1, 0, 4));
    EXPECT_EQ(read.versions[1].version, Version(1, 0, 3));
    EXPECT_EQ(read.newestVersion, Version(1, 0, 4));
    EXPECT_EQ(read.totalDeltaSize, 120);

    ASSERT_EQ(read.versions[0].files.size(), 2u);
    const VersionsListFile& update = read.versions[0].files[0];
    EXPECT_EQ(update.fileName, "Quillmere");
    EXPECT_EQ(update.location, "ExecutionPath");
    EXPECT_EQ(update.action, "Update");
    EXPECT_EQ(update.deltaSize, 100);
    EXPECT_EQ(update.deltaLocation, "http://127.0.0.1/d/Quillmere.delta");
    EXPECT_EQ(update.signature, "abcd");
    EXPECT_EQ(read.versions[0].files[1].action, "Remove");
    EXPECT_EQ(read.versions[0].files[1].deltaSize, 0);
}

TEST(VersionsListTest, AFirstEntryThatIsNotNewerHidesEverythingBelowIt)
{
    const std::string list = List({Entry(1, 0, 2, ""), Entry(2, 0, 0, UpdateFile("Quillmere", 5))});
    const VersionsList read = ReadAll(list);
    EXPECT_TRUE(read.versions.empty());
    EXPECT_EQ(read.newestVersion, Version(0, 0, 0));
    EXPECT_TRUE(ReadAll(List({})).versions.empty());
}

TEST(VersionsListTest, ANewerVersionWithoutFilesStillCounts)
{
    const VersionsList read = ReadAll(List({Entry(1, 1, 0, "")}));
    ASSERT_EQ(read.versions.size(), 1u);
    EXPECT_TRUE(read.versions[0].files.empty());
    EXPECT_EQ(read.newestVersion, Version(1, 1, 0));
    EXPECT_EQ(read.totalDeltaSize, 0);
}

TEST(VersionsListTest, PlainFieldsWinOverTheirWindowsForms)
{
    const std::string both = File(
        "<FileNameWindows>win.exe</FileNameWindows><FileName>data/a.dat</FileName><Location>userappdatapath</Location>"
        "<Action>Add</Action><DeltaSizeWindows>9</DeltaSizeWindows><DeltaSize>7</DeltaSize>"
        "<DeltaLocationWindows>http://w</DeltaLocationWindows><DeltaLocation>http://p</DeltaLocation>"
        "<SignatureWindows>ww</SignatureWindows><Signature>pp</Signature><Unknown>x</Unknown>");
    const std::string windowsOnly = File(
        "<FileNameWindows>data\\b.dat</FileNameWindows><Location>CommonAppDataPath</Location><Action>Add</Action>"
        "<DeltaSizeWindows>3</DeltaSizeWindows><DeltaLocationWindows>http://w2</DeltaLocationWindows>"
        "<SignatureWindows>w2</SignatureWindows>");
    const VersionsList read = ReadAll(List({Entry(1, 1, 0, both + windowsOnly)}));
    ASSERT_EQ(read.versions.at(0).files.size(), 2u);
    const VersionsListFile& first = read.versions[0].files[0];
    EXPECT_EQ(first.fileName, "data/a.dat");
    EXPECT_EQ(first.location, "userappdatapath");
    EXPECT_EQ(first.deltaSize, 7);
    EXPECT_EQ(first.deltaLocation, "http://p");
    EXPECT_EQ(first.signature, "pp");
    const VersionsListFile& second = read.versions[0].files[1];
    EXPECT_EQ(second.fileName, "data\\b.dat");
    EXPECT_EQ(second.deltaSize, 3);
    EXPECT_EQ(second.deltaLocation, "http://w2");
    EXPECT_EQ(second.signature, "w2");
    EXPECT_EQ(read.totalDeltaSize, 10);
}

TEST(VersionsListTest, RemoveEntriesCountNothingAndNeedNoSize)
{
    const std::string withSize = File("<FileName>a</FileName><Location>ExecutionPath</Location><Action>Remove</Action>"
                                      "<DeltaSize>500</DeltaSize>");
    const VersionsList read = ReadAll(List({Entry(1, 1, 0, withSize + RemoveFile("b"))}));
    EXPECT_EQ(read.totalDeltaSize, 0);
    EXPECT_EQ(read.versions.at(0).files.size(), 2u);
}

TEST(VersionsListTest, BrokenEntriesFailTheWholeList)
{
    struct Case
    {
        const char* what;
        std::string list;
        std::optional<std::string> actionsAndSizes;  // the error of the check's walk, nullopt when it passes
        std::optional<std::string> everyField;
    };
    // What the reader says of a missing element: its name and the elements it was looked for in.
    const auto notFound = [](const std::string& name, const std::string& place) {
        return "Element not found. \"" + name + "\" in VersionInformation" + place + ".";
    };
    const std::string noName = notFound("FileNameWindows", "/Versions/Version/FilesChanged/File");
    const std::string noSize = notFound("DeltaSizeWindows", "/Versions/Version/FilesChanged/File");
    const Case cases[] = {
        {"size with trailing letters", List({Entry(1, 1, 0, File("<Action>Add</Action><DeltaSize>12a</DeltaSize>"))}),
         "Could not convert \"12a\" to target type", noName},
        {"size that is no number", List({Entry(1, 1, 0, UpdateFile("a", 1) + File("<Action>Update</Action>"
                                                                                  "<DeltaSize>big</DeltaSize>"))}),
         "Could not convert \"big\" to target type", noName},
        {"size of 0", List({Entry(1, 1, 0, File("<Action>Add</Action><DeltaSize>0</DeltaSize>"))}),
         "The size \"0\" is not above 0", noName},
        {"negative size", List({Entry(1, 1, 0, UpdateFile("a", 1) + File("<Action>Update</Action>"
                                                                          "<DeltaSizeWindows>-5</DeltaSizeWindows>"))}),
         "The size \"-5\" is not above 0", noName},
        {"empty size", List({Entry(1, 1, 0, File("<Action>Add</Action><DeltaSize/>"))}),
         "Text does not exists in the current element", noName},
        {"no size in either form", List({Entry(1, 1, 0, File("<Action>Add</Action>"))}), noSize, noName},
        {"lower-case remove needs a size", List({Entry(1, 1, 0, File("<Action>remove</Action>"))}), noSize, noName},
        {"no FilesChanged", List({"<Version><VersionNumber><Version><Major>1</Major><Minor>1</Minor><Revision>0"
                                  "</Revision></Version></VersionNumber></Version>"}),
         notFound("FilesChanged", "/Versions/Version"), notFound("FilesChanged", "/Versions/Version")},
        {"no Revision", List({"<Version><VersionNumber><Version><Major>1</Major><Minor>1</Minor></Version>"
                              "</VersionNumber><FilesChanged/></Version>"}),
         notFound("Revision", "/Versions/Version/VersionNumber/Version"),
         notFound("Revision", "/Versions/Version/VersionNumber/Version")},
        {"no Versions", "<VersionInformation/>", notFound("Versions", ""), notFound("Versions", "")},
        {"file without a name is only needed by the updater",
         List({Entry(1, 1, 0, File("<Location>ExecutionPath</Location><Action>Update</Action><DeltaSize>1"
                                   "</DeltaSize><DeltaLocation>x</DeltaLocation><Signature>y</Signature>"))}),
         std::nullopt, noName},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.list, VersionsListDetail::ActionsAndSizes), c.actionsAndSizes);
        EXPECT_EQ(ErrorOf(c.list, VersionsListDetail::EveryField), c.everyField);
    }
}

TEST(VersionsListTest, TextThatIsNotXmlFails)
{
    EXPECT_THROW(ReadAll("<VersionInformation><Versions>"), QuillmereException);
    EXPECT_THROW(ReadAll("not xml at all"), QuillmereException);
    EXPECT_THROW(ReadAll(""), QuillmereException);
}
