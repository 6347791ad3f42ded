// Installing case files into the cases folder and the signature verdicts with their cache.
#include "shell/CaseInstallation.h"

#include "foundation/ResourceLoader.h"
#include "foundation/ZipArchive.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "shell/CaseListings.h"
#include "shell/FileFunctions.h"

#include "ArchiveFixtures.h"
#include "FakePlatform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testsupport::ArchiveEntry;
using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;
using testsupport::WriteZipArchive;

namespace
{

// The sample cases of the content builder.
std::string SampleCase(const std::string& name)
{
#ifdef QUILLMERE_SAMPLE_CASES_DIR
    // The folder macro is joined to the name with nothing between them, so its value has to end in
    // a slash.
    return std::string(QUILLMERE_SAMPLE_CASES_DIR) + name;
#else
    // Without the folder a bare name comes back. Both tests that call this skip first through
    // REQUIRE_SAMPLE_CASES, so such a name is never opened.
    return name;
#endif
}

#ifdef QUILLMERE_SAMPLE_CASES_DIR
#define REQUIRE_SAMPLE_CASES()
#else
// GTEST_SKIP returns from the function it stands in, so this macro belongs directly in a test
// body. In a helper it would end only the helper, and the test would run on.
#define REQUIRE_SAMPLE_CASES() GTEST_SKIP() << "this build makes no sample cases"
#endif

// The UUID and the signature are both computed from these bytes, the final newline included.
const std::string gCaseXml = "<Case><Title>The Quiet Lighthouse</Title></Case>\n";

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The loop variable is unsigned so that a byte of 0x80 or more cannot give a negative index
    // after the shift. The byte 0xAF becomes "AF".
    for (unsigned char byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string Lowered(std::string text)
{
    for (char& c : text)
    {
        // std::tolower is undefined for a negative char, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The argument goes into metadata that the lists accept. Tests pass "" for an unsigned case, or
// another element such as RequiredVersion in place of the signatures.
std::string Metadata(const std::string& signaturesElement)
{
    return testsupport::ListedCaseMetadata("The Quiet Lighthouse", signaturesElement);
}

// Gives each test a temporary folder with faked user and machine folders in it. The verdict cache
// and the resource loader outlive a single test, so the constructor and destructor reset what a
// test may have left in them.
class CaseInstallationTest : public ::testing::Test
{
protected:
    CaseInstallationTest()
    {
        // Members are constructed before this body runs, so the paths are set up with the fake
        // folders already in place.
        FileFunctions::SetUpFilePaths();
        gCaseSignatureValidByPath.clear();
    }
    ~CaseInstallationTest() override
    {
        // This body runs before the members are destroyed, so the case archive is closed before
        // the temporary folder that holds it goes away.
        ResourceLoader::GetInstance()->UnloadCase();
        gCaseSignatureValidByPath.clear();
    }

    std::string Path(const std::string& name) const { return folder.PathWithSlash() + name; }

    // The hexadecimal signature of the bytes, made by openssl with the development key.
    std::string Sign(const std::string& bytes) const
    {
        // Both file names are fixed, so every call overwrites the files of the call before. The
        // signature is therefore read back and returned as text, not as a path.
        const std::string dataPath = Path("to-sign");
        const std::string signaturePath = Path("signature");
        WriteWholeFile(dataPath, bytes);
        const std::string key = (testsupport::SourceDir() / "tests/fixtures/development-private-key.pem").string();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. If
        // openssl fails, the test is marked failed but goes on with whatever the signature file
        // yields.
        EXPECT_TRUE(platform::GetProcessStarter().Start(
            QUILLMERE_OPENSSL_PROGRAM, {"dgst", "-sha256", "-sign", key, "-out", signaturePath, dataPath}, true,
            false));
        return Hex(ReadWholeFile(signaturePath));
    }

    // A case archive with the entries given; a null text leaves that entry out.
    std::string MakeCase(const std::string& name, const std::optional<std::string>& caseXml,
                         const std::optional<std::string>& metadata) const
    {
        // The picture is in every archive, so even a case with neither XML file is a real archive
        // with an entry in it.
        std::vector<ArchiveEntry> entries = {{"image/Background.png", "not really a picture"}};
        if (caseXml)
        {
            // An empty string still adds the entry, with no content. Only nullopt leaves it out,
            // and the tests treat the two as different cases.
            entries.push_back({"case.xml", *caseXml});
        }
        if (metadata)
        {
            entries.push_back({"caseMetadata.xml", *metadata});
        }
        WriteZipArchive(Path(name), entries);
        return Path(name);
    }

    std::string SignedCase(const std::string& name) const
    {
        // The signature covers the bytes of case.xml alone. That is why it can be stored in the
        // metadata of the same archive without changing what was signed.
        return MakeCase(name, gCaseXml, Metadata("<Signatures><CaseFile>" + Sign(gCaseXml) + "</CaseFile></Signatures>"));
    }

    // The UUID the installed name must carry, computed apart from the system: the sha256sum program's digest of the
    // case.xml bytes, its first 16 bytes in the 8-4-4-4-12 form with the thirteenth digit 5.
    std::string UuidBySha256sum(const std::string& caseXml) const
    {
        WriteWholeFile(Path("case.xml"), caseXml);
        // The single quotes keep a path with spaces together as one argument for the shell that
        // popen starts.
        const std::string command = std::string(QUILLMERE_SHA256SUM_PROGRAM) + " '" + Path("case.xml") + "'";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        // Room for the 64 digits and a closing zero. The buffer starts zeroed, so the string built
        // from it below is defined even when the read comes up short.
        char digest[65] = {};
        // sha256sum prints the digest first and the file name after it, so reading 64 characters
        // takes the digest alone.
        const size_t read = pipe != nullptr ? std::fread(digest, 1, 64, pipe) : 0;
        if (pipe != nullptr)
        {
            pclose(pipe);
        }
        EXPECT_EQ(read, 64u);
        // Two digits make a byte, so 32 digits are the first 16 bytes.
        std::string hex(digest, 32);
        for (char& c : hex)
        {
            // sha256sum prints lower-case digits, while case UUIDs are accepted in upper case
            // only.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // Index 12 is the thirteenth digit. 0123456789ABCDEF0123456789ABCDEF becomes
        // 01234567-89AB-5DEF-0123-456789ABCDEF; the other digits stay as the digest gives them.
        hex[12] = '5';
        return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
               hex.substr(20, 12);
    }

    // The case.xml of an archive, read apart from the resource loader; nullopt when it has none.
    static std::optional<std::string> CaseXmlOf(const std::string& path)
    {
        const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(path);
        EXPECT_NE(archive, nullptr) << path;
        // The EXPECT above does not stop the function, so a null archive has to be handled here
        // before Extract is called on it.
        const std::optional<FileBytes> bytes = archive ? archive->Extract("case.xml") : std::nullopt;
        if (!bytes)
        {
            return std::nullopt;
        }
        return std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
    }

    // Runs the two steps of an installation in their order: validation yields the UUID, and the
    // copy is named by it. The path returned is worked out from that UUID, not looked up on disk,
    // so a caller that cares about the file has to check it.
    std::string Install(const std::string& path)
    {
        std::string uuid;
        EXPECT_TRUE(FileFunctions::ValidateCaseFile(path, uuid)) << path;
        EXPECT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(path, uuid)) << path;
        return cases + uuid + ".qmrcase";
    }

    // What the resource loader's case archive answers for "case.xml" now.
    static std::string OpenCaseXml()
    {
        const std::optional<FileBytes> bytes = ResourceLoader::GetInstance()->ReadFile("case.xml");
        // "(none)" sets a missing entry or no open archive apart from a case.xml that is present
        // but empty.
        return bytes ? std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size) : "(none)";
    }

    // The order of these members matters: each initializer below uses the ones above it.
    // Destruction goes the other way, so the fake folders are gone before the real folder is
    // removed.
    TemporaryFolder folder;
    const std::string machine = folder.PathWithSlash() + "var/lib/quillmere/";
    const std::string cases = machine + "Cases/";
    testsupport::FakeFolders folders{folder.PathWithSlash() + "user/", machine, "/opt/quillmere/", "/tmp/"};
};

}

TEST_F(CaseInstallationTest, InstallsEachSampleCaseUnderTheUuidOfItsCaseXml)
{
    REQUIRE_SAMPLE_CASES();
    const char* const variants[] = {
        "SampleCase.qmrcase",
        "SampleCaseUnsigned.qmrcase",
        "SampleCaseSignatureOfOtherBytes.qmrcase",
        "SampleCaseNeedsNewerVersion.qmrcase",
        "SampleCaseWithoutRequiredVersion.qmrcase",
        // Its picture is decoded only when its row is shown large, so the list shows it, without the picture.
        "SampleCasePictureNotDecoding.qmrcase",
    };
    // Collects the expected paths, to be compared as a whole with what the folder holds in the
    // end.
    std::vector<std::string> installed;
    for (const char* variant : variants)
    {
        SCOPED_TRACE(variant);
        const std::string source = SampleCase(variant);
        std::string uuid;
        ASSERT_TRUE(FileFunctions::ValidateCaseFile(source, uuid));
        // The expected UUID comes from bytes read with ZipArchive and hashed by another program,
        // so a mistake in the validation's own reading or hashing shows up as a difference.
        const std::optional<std::string> caseXml = CaseXmlOf(source);
        ASSERT_TRUE(caseXml);
        EXPECT_EQ(uuid, UuidBySha256sum(*caseXml));
        ASSERT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(source, uuid));
        const std::string target = cases + uuid + ".qmrcase";
        EXPECT_TRUE(platform::IsRegularFile(target));
        EXPECT_EQ(ReadWholeFile(target), ReadWholeFile(source));
        installed.push_back(target);
    }
    // The listing is sorted by name, while the variants were installed in table order, which says
    // nothing about their UUIDs.
    std::sort(installed.begin(), installed.end());
    // Two variants with the same case.xml would also fail here: the expected list would name one
    // path twice, the folder would hold it once.
    EXPECT_EQ(FileFunctions::GetCaseFilePaths(), installed) << "each variant is a case of its own, and nothing else";
    // GetCaseFilePaths passes over names that are no case UUID, so a leftover file can only be
    // seen in the plain folder listing.
    EXPECT_EQ(platform::ListFiles(cases).size(), installed.size()) << "no temporary file is left behind";

    // Neither what is no case nor a case that the lists would never show installs.
    for (const char* notACase :
         {"SampleCaseNotAZip.qmrcase", "SampleCaseWithoutCaseXml.qmrcase", "SampleCaseWithoutMetadata.qmrcase",
          "SampleCaseMetadataMalformed.qmrcase", "SampleCaseMetadataWithoutRoot.qmrcase",
          "SampleCaseMetadataWithoutTitle.qmrcase"})
    {
        SCOPED_TRACE(notACase);
        // The marker shows that a refusal leaves the caller's variable as it was.
        std::string uuid = "unchanged";
        EXPECT_FALSE(FileFunctions::ValidateCaseFile(SampleCase(notACase), uuid));
        EXPECT_EQ(uuid, "unchanged");
    }
}

// Only an archive whose "case.xml" reads as a case is one; a refused archive is not left open as the case archive.
TEST_F(CaseInstallationTest, ArchiveWithoutAReadableCaseIsNotValid)
{
    struct NotACase
    {
        const char* name;
        std::optional<std::string> caseXml;
    };
    // The metadata is good in every row, so case.xml is the only ground for refusal. "OtherRoot"
    // would pass a check for the prefix "<Case", and "CaseOnlyInAComment" a plain text search for
    // "<Case>".
    const NotACase notCases[] = {
        {"NoCaseXml.qmrcase", std::nullopt},
        {"EmptyCaseXml.qmrcase", ""},
        {"Malformed.qmrcase", "<Case><Title>Unclosed</Case>"},
        {"OtherRoot.qmrcase", "<CaseMetadata><Title>The Quiet Lighthouse</Title></CaseMetadata>"},
        {"CaseOnlyInAComment.qmrcase", "<!-- <Case> --><Dialog/>"},
    };
    for (const NotACase& c : notCases)
    {
        SCOPED_TRACE(c.name);
        const std::string source = MakeCase(c.name, c.caseXml, Metadata(""));
        std::string uuid = "unchanged";
        EXPECT_FALSE(FileFunctions::ValidateCaseFile(source, uuid));
        EXPECT_EQ(uuid, "unchanged");
        EXPECT_EQ(OpenCaseXml(), "(none)");
    }
    // A comment or a declaration before the element does not hide it.
    const std::string commented = "<?xml version=\"1.0\"?><!-- made by hand -->" + gCaseXml;
    EXPECT_EQ(Install(MakeCase("Commented.qmrcase", commented, Metadata(""))),
              cases + UuidBySha256sum(commented) + ".qmrcase");
}

// A case the lists would never show is refused as installation refuses a corrupt case: with a line saying what is
// wrong, no archive left open and nothing copied.
TEST_F(CaseInstallationTest, CaseThatWouldNeverBeListedIsNotValid)
{
    // Cuts one element out, from its opening tag through its closing tag. In
    // "<a><Title>T</Title></a>" the element opens at 3 and its closing tag at 11, so 11 + 8 - 3 =
    // 16 characters go and "<a></a>" is left. The element must be present, otherwise erase throws.
    const auto metadataWithout = [](const std::string& element) {
        std::string text = Metadata("");
        const size_t open = text.find("<" + element + ">");
        const std::string close = "</" + element + ">";
        text.erase(open, text.find(close) + close.size() - open);
        return text;
    };
    struct UnlistedCase
    {
        const char* name;
        std::optional<std::string> metadata;
        // The start of the expected message after its common prefix. Some rows stop at the element
        // name and leave the rest of the text open.
        const char* line;
    };
    // case.xml is good in every row, so the refusal comes from the metadata. "BareCaseMetadata"
    // lacks every element, yet the line expected names just ImageBeforeCompletion. "OtherRoot"
    // wraps complete metadata in another element, which shows that the root itself must be
    // CaseMetadata.
    const UnlistedCase unlisted[] = {
        {"NoMetadata.qmrcase", std::nullopt, "The case has no caseMetadata.xml."},
        {"EmptyMetadata.qmrcase", "", "caseMetadata.xml, \"CaseMetadata\""},
        {"MalformedMetadata.qmrcase", "<CaseMetadata><Title>Cut off", "caseMetadata.xml, \"CaseMetadata\""},
        {"BareCaseMetadata.qmrcase", "<CaseMetadata/>", "caseMetadata.xml, \"ImageBeforeCompletion\""},
        {"OtherRoot.qmrcase", "<Metadata>" + Metadata("") + "</Metadata>", "caseMetadata.xml, \"CaseMetadata\""},
        {"NoPictureBefore.qmrcase", metadataWithout("ImageBeforeCompletion"),
         "caseMetadata.xml, \"ImageBeforeCompletion\": Element not found."},
        // Shown only once the case is completed, and never before installation.
        {"NoPictureAfter.qmrcase", metadataWithout("ImageAfterCompletion"),
         "caseMetadata.xml, \"ImageAfterCompletion\": Element not found."},
        {"NoTitle.qmrcase", metadataWithout("Title"), "caseMetadata.xml, \"Title\": Element not found."},
        {"NoDescription.qmrcase", metadataWithout("Description"),
         "caseMetadata.xml, \"Description\": Element not found."},
        {"MalformedRequiredVersion.qmrcase",
         Metadata("<RequiredVersion><Version><Major>one</Major></Version></RequiredVersion>"),
         "caseMetadata.xml, \"RequiredVersion\""},
    };
    for (const UnlistedCase& c : unlisted)
    {
        SCOPED_TRACE(c.name);
        const std::string source = MakeCase(c.name, gCaseXml, c.metadata);
        std::string uuid = "unchanged";
        // Capturing has to be ended before the next row starts it again. The check in between is
        // therefore an EXPECT, since a failing ASSERT would leave the test with the output still
        // captured.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(FileFunctions::ValidateCaseFile(source, uuid));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("The case file would never be listed: " + std::string(c.line)), std::string::npos)
            << printed;
        EXPECT_EQ(uuid, "unchanged");
        EXPECT_EQ(OpenCaseXml(), "(none)");
    }
    // The cases folder may not exist at all, as nothing was installed so far. It is listed only
    // when it is there, and either no folder or an empty one passes.
    EXPECT_FALSE(platform::IsDirectory(cases) && !platform::ListFiles(cases).empty());
    // The smallest metadata the lists show, and one that needs a newer program, install.
    EXPECT_EQ(Install(MakeCase("Listed.qmrcase", gCaseXml, Metadata(""))),
              cases + UuidBySha256sum(gCaseXml) + ".qmrcase");
    // A different case.xml gives a different UUID. With gCaseXml again, this case would replace
    // the one before and the count below would be 1.
    const std::string newer = "<Case>newer</Case>";
    Install(MakeCase("Newer.qmrcase", newer,
                     Metadata("<RequiredVersion><Version><Major>99</Major><Minor>0</Minor><Revision>0</Revision>"
                              "</Version></RequiredVersion>")));
    EXPECT_EQ(platform::ListFiles(cases).size(), 2u);
}

TEST_F(CaseInstallationTest, FileThatIsNoArchiveIsNotValid)
{
    WriteWholeFile(Path("NotAZip.qmrcase"), "This is plain text, not a zip archive.\n");
    // One marker serves all three calls, a text file, a missing file and a folder, so a change
    // made by any of them shows at the end.
    std::string uuid = "unchanged";
    EXPECT_FALSE(FileFunctions::ValidateCaseFile(Path("NotAZip.qmrcase"), uuid));
    EXPECT_FALSE(FileFunctions::ValidateCaseFile(Path("Missing.qmrcase"), uuid));
    EXPECT_FALSE(FileFunctions::ValidateCaseFile(folder.PathWithSlash(), uuid));
    EXPECT_EQ(uuid, "unchanged");
}

TEST_F(CaseInstallationTest, InstallingTheSameCaseAgainReplacesTheEarlierCopy)
{
    const std::string installed = Install(SignedCase("First.qmrcase"));
    // Another archive with the same "case.xml" is the same case: it replaces the first under the same name.
    WriteZipArchive(Path("Second.qmrcase"),
                    {{"case.xml", gCaseXml}, {"caseMetadata.xml", Metadata("")}, {"extra.txt", "second"}});
    EXPECT_EQ(Install(Path("Second.qmrcase")), installed);
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(Path("Second.qmrcase")));
    // ListFiles gives bare names, so the folder part is cut off the installed path before
    // comparing.
    EXPECT_EQ(platform::ListFiles(cases), std::vector<std::string>{installed.substr(cases.size())})
        << "no temporary file is left behind";
}

TEST_F(CaseInstallationTest, InstallingTheInstalledFileOntoItselfSucceedsUnchanged)
{
    const std::string installed = Install(SignedCase("Case.qmrcase"));
    const std::string before = ReadWholeFile(installed);
    // Source and target are the same file here. A copy that emptied the target before reading the
    // source would lose the case, which the comparison with the bytes read beforehand would show.
    EXPECT_EQ(Install(installed), installed);
    EXPECT_EQ(ReadWholeFile(installed), before);
    EXPECT_EQ(platform::ListFiles(cases).size(), 1u);
}

TEST_F(CaseInstallationTest, LinkPlantedAtTheTargetIsReplacedNotFollowed)
{
    const std::string source = SignedCase("Case.qmrcase");
    std::string uuid;
    ASSERT_TRUE(FileFunctions::ValidateCaseFile(source, uuid));
    const std::string target = cases + uuid + ".qmrcase";
    const std::string victim = Path("victim.txt");
    WriteWholeFile(victim, "must stay");
    // Nothing has been installed yet, so the folder has to be made before a link can be put in it.
    platform::CreateFolders(cases);

    // The link points first to an unrelated file, which must not be written through it. Then it
    // points to the source itself, where source and target look like one file to a check that
    // follows links, and the link must still give way to a real copy.
    for (const std::string& pointee : {victim, source})
    {
        SCOPED_TRACE(pointee);
        // Clears the copy made in the round before, since create_symlink fails on an existing
        // name. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(target);
        std::filesystem::create_symlink(pointee, target);
        ASSERT_TRUE(FileFunctions::CopyCaseFileToCaseFolder(source, uuid));
        EXPECT_FALSE(platform::IsSymbolicLink(target));
        EXPECT_EQ(ReadWholeFile(target), ReadWholeFile(source));
        EXPECT_EQ(ReadWholeFile(victim), "must stay");
    }
}

TEST_F(CaseInstallationTest, CopyThatCannotBeMadeFailsAndKeepsTheEarlierCopy)
{
    const std::string source = SignedCase("Case.qmrcase");
    const std::string installed = Install(source);
    const std::string before = ReadWholeFile(installed);
    std::string uuid;
    ASSERT_TRUE(FileFunctions::ValidateCaseFile(source, uuid));

    // This archive has to come out larger than the limit set below, or the copy would succeed. The
    // UUID passed with it is that of the installed case, so the copy aims at the existing file.
    WriteZipArchive(Path("Bigger.qmrcase"), {{"case.xml", gCaseXml}, {"padding", std::string(100000, 'p'), false}});
    {
        // The limit lies 10 bytes above the size of the earlier copy, so writing begins and fails
        // partway. Written straight into the target, those bytes would cover the whole earlier
        // copy. The limit ends with this block.
        testsupport::ScopedFileSizeLimit fullDisk(before.size() + 10);
        EXPECT_FALSE(FileFunctions::CopyCaseFileToCaseFolder(Path("Bigger.qmrcase"), uuid));
    }
    EXPECT_EQ(ReadWholeFile(installed), before);
    // The part already written must be gone as well, leaving the earlier copy as the one file in
    // the folder.
    EXPECT_EQ(platform::ListFiles(cases).size(), 1u);

    EXPECT_FALSE(FileFunctions::CopyCaseFileToCaseFolder(Path("Missing.qmrcase"), uuid));
    // Joined to the cases folder, this name would lead to "outside.qmrcase" in the machine folder,
    // the path looked for in the next line.
    EXPECT_FALSE(FileFunctions::CopyCaseFileToCaseFolder(source, "../outside")) << "only a UUID names a case";
    EXPECT_FALSE(platform::FileExists(machine + "outside.qmrcase"));
}

TEST_F(CaseInstallationTest, CasesFolderThatCannotBeCreatedFailsTheCopy)
{
    // Even root cannot make a folder below a plain file.
    WriteWholeFile(Path("machine-file"), "x");
    testsupport::FakeFolders blocked{Path("user/"), Path("machine-file/Quillmere/"), "/opt/quillmere/", "/tmp/"};
    // The constructor set the paths up from the fixture's folders, so they have to be set up again
    // for the blocked ones to count.
    FileFunctions::SetUpFilePaths();
    const std::string source = SignedCase("Case.qmrcase");
    std::string uuid;
    // Validation needs no cases folder and still succeeds, so the failure below belongs to the
    // copy alone.
    ASSERT_TRUE(FileFunctions::ValidateCaseFile(source, uuid));
    EXPECT_FALSE(FileFunctions::CopyCaseFileToCaseFolder(source, uuid));
}

TEST_F(CaseInstallationTest, SignatureVerdictsOfTheSampleCases)
{
    REQUIRE_SAMPLE_CASES();
    struct VerdictCase
    {
        const char* name;
        bool expected;
    };
    // A case that needs a newer program still has a valid signature: the verdict does not depend
    // on the required version.
    const VerdictCase verdictCases[] = {
        {"SampleCase.qmrcase", true},
        {"SampleCaseNeedsNewerVersion.qmrcase", true},
        {"SampleCaseUnsigned.qmrcase", false},
        {"SampleCaseSignatureOfOtherBytes.qmrcase", false},
        {"SampleCaseMetadataWithoutRoot.qmrcase", false},
        {"SampleCaseWithoutCaseXml.qmrcase", false},
        {"SampleCaseNotAZip.qmrcase", false},
    };
    for (const VerdictCase& c : verdictCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileFunctions::VerifyCaseSignature(SampleCase(c.name), false), c.expected);
        // The verdict is stored even though the call asked not to be answered from the cache, and
        // for files that cannot be opened too. Without an entry, at() would throw and fail the
        // test.
        EXPECT_EQ(gCaseSignatureValidByPath.at(SampleCase(c.name)), c.expected);
    }
}

TEST_F(CaseInstallationTest, SignatureVerdictsOfOtherMetadata)
{
    // Signed once for all rows, so the rows differ only in what surrounds the signature or in the
    // bytes it is checked against.
    const std::string signature = Sign(gCaseXml);
    struct VerdictCase
    {
        const char* name;
        std::optional<std::string> caseXml;
        std::optional<std::string> metadata;
        bool expected;
    };
    // "Tampered" adds a single space to the signed bytes. "MalformedMetadata" holds the right
    // signature but breaks off after it, and metadata that does not parse must not count as
    // signed.
    const VerdictCase verdictCases[] = {
        {"Signed.qmrcase", gCaseXml, Metadata("<Signatures><CaseFile>" + signature + "</CaseFile></Signatures>"), true},
        {"LowerCaseSignature.qmrcase", gCaseXml,
         Metadata("<Signatures><CaseFile>" + Lowered(signature) + "</CaseFile></Signatures>"), true},
        {"Tampered.qmrcase", gCaseXml + " ", Metadata("<Signatures><CaseFile>" + signature + "</CaseFile></Signatures>"),
         false},
        {"EmptySignature.qmrcase", gCaseXml, Metadata("<Signatures><CaseFile></CaseFile></Signatures>"), false},
        {"SignaturesWithoutCaseFile.qmrcase", gCaseXml, Metadata("<Signatures></Signatures>"), false},
        {"MalformedMetadata.qmrcase", gCaseXml, "<CaseMetadata><Signatures><CaseFile>" + signature, false},
        {"NoMetadata.qmrcase", gCaseXml, std::nullopt, false},
        {"NoCaseXml.qmrcase", std::nullopt, Metadata("<Signatures><CaseFile>" + signature + "</CaseFile></Signatures>"),
         false},
    };
    for (const VerdictCase& c : verdictCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = MakeCase(c.name, c.caseXml, c.metadata);
        EXPECT_EQ(FileFunctions::VerifyCaseSignature(path, false), c.expected);
        EXPECT_EQ(gCaseSignatureValidByPath.at(path), c.expected);
    }
}

TEST_F(CaseInstallationTest, CaseThatCannotBeOpenedIsNeverJudgedByTheOpenCase)
{
    // The signed case is open as the case archive, as while a case is played.
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(SignedCase("Open.qmrcase")));
    WriteWholeFile(Path("NotAZip.qmrcase"), "plain text");
    EXPECT_FALSE(FileFunctions::VerifyCaseSignature(Path("NotAZip.qmrcase"), false));
    EXPECT_FALSE(FileFunctions::VerifyCaseSignature(Path("Missing.qmrcase"), false));
    EXPECT_EQ(OpenCaseXml(), gCaseXml) << "the open case's archive stays open";

    // A case that does open is checked and the open case comes back afterwards.
    EXPECT_FALSE(FileFunctions::VerifyCaseSignature(MakeCase("Other.qmrcase", "<Case>other</Case>", Metadata("")),
                                                    false));
    EXPECT_EQ(OpenCaseXml(), gCaseXml);
}

TEST_F(CaseInstallationTest, CachedVerdictAnswersAfterTheFileIsGone)
{
    const std::string path = SignedCase("Signed.qmrcase");
    // The cache is empty at this point, so the verdict is computed from the file and stored.
    EXPECT_TRUE(FileFunctions::VerifyCaseSignature(path, true));
    std::filesystem::remove(path);
    EXPECT_TRUE(FileFunctions::VerifyCaseSignature(path, true)) << "answered from the cache";
    EXPECT_FALSE(FileFunctions::VerifyCaseSignature(path, false)) << "computed again without the cache";
    // The new computation has also overwritten the stored true, so later cached answers are false.
    EXPECT_FALSE(gCaseSignatureValidByPath.at(path));
}

TEST_F(CaseInstallationTest, LoadCaseSignaturesJudgesEveryInstalledCaseAndReplacesTheCache)
{
    const std::string official = Install(SignedCase("Signed.qmrcase"));
    const std::string custom = Install(MakeCase("Unsigned.qmrcase", "<Case>custom</Case>", Metadata("")));
    // No such case is installed. The comparison of the whole map below fails if this entry
    // survives, as it would if verdicts were only added.
    gCaseSignatureValidByPath["/somewhere/else.qmrcase"] = true;

    FileFunctions::LoadCaseSignatures();
    const std::map<std::string, bool> expected = {{official, true}, {custom, false}};
    EXPECT_EQ(gCaseSignatureValidByPath, expected);
    for (const std::string& path : FileFunctions::GetCaseFilePaths())
    {
        EXPECT_EQ(FileFunctions::VerifyCaseSignature(path, true), expected.at(path));
    }
}

TEST_F(CaseInstallationTest, MetadataMissingFromTheArchiveIsNeverTakenFromTheWorkingFolder)
{
    // A signed metadata file in the working folder, beside a case archive that has none of its own.
    const std::string caseFile = MakeCase("NoMetadata.qmrcase", gCaseXml, std::nullopt);
    // The signature fits the case.xml in the archive, so the verdict would be true if this file
    // were read.
    WriteWholeFile(Path("caseMetadata.xml"),
                   Metadata("<Signatures><CaseFile>" + Sign(gCaseXml) + "</CaseFile></Signatures>"));
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const bool verdict = FileFunctions::VerifyCaseSignature(caseFile, false);
    // The working folder belongs to the whole process. It is put back before the verdict is
    // checked and before the fixture removes the temporary folder.
    std::filesystem::current_path(workingFolder);
    EXPECT_FALSE(verdict);
}
