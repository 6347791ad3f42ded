// The listings of installed cases and of a case's save files.
#include "shell/CaseListings.h"

#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"

#include "FakePlatform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

// Three names of the accepted form, in ascending order. Tests rely on that order for sorted
// listings and for which case is looked at first.
constexpr char gCaseA[] = "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D";
constexpr char gCaseB[] = "7F000000-0000-5000-8000-000000000001";
constexpr char gCaseC[] = "FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF";

// Provides paths below a temporary folder but creates none of the folders, so a test can tell
// which calls make them.
class CaseListingsTest : public ::testing::Test
{
protected:
    // The fake folders are members and so already in place when the paths are set up here.
    CaseListingsTest() { FileFunctions::SetUpFilePaths(); }

    TemporaryFolder folder;
    const std::string machine = folder.PathWithSlash() + "machine/";
    const std::string cases = machine + "Cases/";
    const std::string saves = folder.PathWithSlash() + "user/Saves/";
    testsupport::FakeFolders folders{folder.PathWithSlash() + "user/", machine, "/opt/quillmere/", "/tmp/"};
};

}

TEST_F(CaseListingsTest, NoCasesFolderListsNothingAndCreatesNothing)
{
    EXPECT_TRUE(FileFunctions::GetCaseFilePaths().empty());
    EXPECT_TRUE(FileFunctions::GetCaseUuids().empty());
    // With no case installed there is none whose saves could be looked at, so this call creates no
    // save folder either.
    EXPECT_FALSE(FileFunctions::AnySaveFilesExist());
    EXPECT_FALSE(platform::FileExists(machine));
    EXPECT_FALSE(platform::FileExists(saves));
}

TEST_F(CaseListingsTest, OnlyCaseUuidNamesAreListedSortedByName)
{
    platform::CreateFolders(cases);
    // Written out of order, so the sorting is tested too. The upper-case and lower-case spellings
    // of the first UUID are separate files where file names are case-sensitive, and only the
    // upper-case one may be listed.
    const char* const names[] = {
        "FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.QmrCase",  // the suffix matches without regard to case
        "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D.qmrcase",
        "7F000000-0000-5000-8000-000000000001.qmrcase",
        "0a1b2c3d-4e5f-5a6b-8c7d-9e0f1a2b3c4d.qmrcase",  // lower-case digits are no case UUID
        "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.qmrcase",  // the thirteenth digit of a case UUID is 5
        "00000000-0000-0000-0000-000000000000.qmrcase",
        "A.B.qmrcase",
        "..qmrcase",
        "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D.qmrcase.txt",
        "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D",
        "notes.txt",
    };
    for (const char* name : names)
    {
        WriteWholeFile(cases + name, "x");
    }
    // The name is a good one, but it is a folder, and only files count as cases.
    platform::CreateFolders(cases + "0B1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D.qmrcase");

    // Paths keep the suffix as it is spelled on disk, while the UUIDs compared below come without
    // any suffix.
    EXPECT_EQ(FileFunctions::GetCaseFilePaths(),
              (std::vector<std::string>{cases + "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D.qmrcase",
                                        cases + "7F000000-0000-5000-8000-000000000001.qmrcase",
                                        cases + "FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.QmrCase"}));
    EXPECT_EQ(FileFunctions::GetCaseUuids(), (std::vector<std::string>{gCaseA, gCaseB, gCaseC}));
}

TEST_F(CaseListingsTest, IsCaseUuidAcceptsOnlyTheFormOfCaseUuids)
{
    EXPECT_TRUE(FileFunctions::IsCaseUuid(gCaseA));
    EXPECT_TRUE(FileFunctions::IsCaseUuid("00000000-0000-5000-0000-000000000000"));
    // Beside the empty string, the zero UUID and a path, each row breaks the form in one place: a
    // digit too few, a digit too many, an underscore for a hyphen, a G, and lower-case digits in
    // the third group.
    const char* const others[] = {
        "", "00000000-0000-0000-0000-000000000000", "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4", "../../../../etc/passwd",
        "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4DD", "0A1B2C3D_4E5F-5A6B-8C7D-9E0F1A2B3C4D",
        "0A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4G", "0A1B2C3D-4E5F-5a6b-8C7D-9E0F1A2B3C4D",
    };
    for (const char* other : others)
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(FileFunctions::IsCaseUuid(other));
    }
}

TEST_F(CaseListingsTest, SaveListingCreatesTheFolderAndListsSaveFilesByName)
{
    const std::string caseSaves = saves + gCaseA + "/";
    // Asking for the list is enough to create the folder, so a first listing is empty and not an
    // error.
    EXPECT_TRUE(FileFunctions::GetSaveFilePathsForCase(gCaseA).empty());
    EXPECT_TRUE(platform::IsDirectory(caseSaves)) << "created with its missing parent";
    EXPECT_FALSE(FileFunctions::CaseHasSaveFiles(gCaseA));

    // The files are empty on purpose of the check: the name alone makes a save file, not the
    // content.
    WriteWholeFile(caseSaves + "b.sav", "");
    WriteWholeFile(caseSaves + "00000000-0000-0000-0000-000000000000.sav", "");
    WriteWholeFile(caseSaves + "A.SAV", "");
    WriteWholeFile(caseSaves + "notes.txt", "");
    WriteWholeFile(caseSaves + "b.sav.png", "");
    platform::CreateFolders(caseSaves + "old.sav");
    // The order is by character code, "0" before "A" before "b". The suffix matches in upper case
    // as well, but "b.sav.png" does not end in it and "old.sav" is a folder.
    EXPECT_EQ(FileFunctions::GetSaveFilePathsForCase(gCaseA),
              (std::vector<std::string>{caseSaves + "00000000-0000-0000-0000-000000000000.sav",
                                        caseSaves + "A.SAV", caseSaves + "b.sav"}));
    EXPECT_TRUE(FileFunctions::CaseHasSaveFiles(gCaseA));
}

TEST_F(CaseListingsTest, AnySaveFilesExistLooksAtInstalledCasesUntilOneHasSaves)
{
    platform::CreateFolders(cases);
    WriteWholeFile(cases + gCaseA + ".qmrcase", "x");
    WriteWholeFile(cases + gCaseB + ".qmrcase", "x");
    WriteWholeFile(cases + gCaseC + ".qmrcase", "x");
    // No case has saves, so the look goes through all three, and even the last one gets its
    // folder.
    EXPECT_FALSE(FileFunctions::AnySaveFilesExist());
    EXPECT_TRUE(platform::IsDirectory(saves + gCaseC)) << "each case looked at gets its save folder";

    // Saves of a case that is not installed do not count.
    WriteWholeFile(saves + "5A1B2C3D-4E5F-5A6B-8C7D-9E0F1A2B3C4D/a.sav", "");
    EXPECT_FALSE(FileFunctions::AnySaveFilesExist());

    WriteWholeFile(saves + gCaseB + "/a.sav", "");
    // The folder is empty, so remove can delete it. Its absence then serves as a marker: the look
    // finds nothing for the first case, stops at the second and must not create the third one's
    // folder again.
    std::filesystem::remove(saves + gCaseC);
    EXPECT_TRUE(FileFunctions::AnySaveFilesExist());
    EXPECT_FALSE(platform::FileExists(saves + gCaseC)) << "the look stops at the first case with saves";
}

TEST_F(CaseListingsTest, AutosaveIsTheSaveNamedByTheAllZeroUuid)
{
    struct AutosaveCase
    {
        const char* path;
        bool expected;
    };
    // The whole file name has to match, with or without a folder before it. Text after the suffix
    // or a last digit of 1 makes it an ordinary file.
    const AutosaveCase autosaveCases[] = {
        {"/u/Saves/X/00000000-0000-0000-0000-000000000000.sav", true},
        {"00000000-0000-0000-0000-000000000000.sav", true},
        {"/u/Saves/X/00000000-0000-0000-0000-000000000000.sav.old", false},
        {"/u/Saves/X/00000000-0000-0000-0000-000000000001.sav", false},
        {"/u/Saves/X/My save.sav", false},
    };
    for (const AutosaveCase& c : autosaveCases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileFunctions::IsAutosaveFile(c.path), c.expected);
    }
}
