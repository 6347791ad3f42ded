// The one reader of "caseMetadata.xml" and the scoped opening of a case file that gives the previous archive back.
#include "shell/CaseMetadata.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"

#include "ArchiveFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Builds small case archives in a temporary folder, opens them through the one ResourceLoader
// instance and checks what the metadata reader returns and which archive is open afterwards.
// MakeCase writes each archive's own name into its "case.xml", so OpenCaseXml can tell from the
// text which archive the loader is reading. The first test runs a table of good and bad metadata
// entries. The second loads one case and lays a scoped archive over it, which ends normally, by an
// exception or without ever having opened.
class CaseMetadataTest : public ::testing::Test
{
protected:
    // The loader outlives each test, so the case is unloaded here. A destructor body runs before
    // the members are destroyed, so this happens while the temporary folder still exists.
    ~CaseMetadataTest() override { ResourceLoader::GetInstance()->UnloadCase(); }

    // A case archive whose "case.xml" names it; a null metadata text leaves that entry out.
    std::string MakeCase(const std::string& name, const std::optional<std::string>& metadata) const
    {
        std::vector<testsupport::ArchiveEntry> entries = {{"case.xml", "<Case>" + name + "</Case>"}};
        if (metadata)
        {
            entries.push_back({"caseMetadata.xml", *metadata});
        }
        const std::string path = folder.PathWithSlash() + name;
        testsupport::WriteZipArchive(path, entries);
        return path;
    }

    static std::string OpenCaseXml()
    {
        // No value means the entry could not be read, and "(none)" keeps that apart from an entry
        // that is present but empty.
        const std::optional<FileBytes> bytes = ResourceLoader::GetInstance()->ReadFile("case.xml");
        return bytes ? std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size) : "(none)";
    }

    testsupport::TemporaryFolder folder;
};

TEST_F(CaseMetadataTest, ReadsOnlyAWellFormedEntryWithItsRoot)
{
    struct MetadataCase
    {
        const char* name;
        // std::nullopt gives an archive without the entry, while "" gives an entry of zero bytes;
        // both must make the read throw.
        std::optional<std::string> metadata;
        const char* title;  // null: the read throws
    };
    const MetadataCase cases[] = {
        {"fine.qmrcase", "<?xml version=\"1.0\"?><CaseMetadata><Title>Fine</Title></CaseMetadata>", "Fine"},
        {"missing.qmrcase", std::nullopt, nullptr},
        {"malformed.qmrcase", "<CaseMetadata><Title>Cut off", nullptr},
        {"wrongRoot.qmrcase", "<Metadata><Title>Wrong</Title></Metadata>", nullptr},
        {"empty.qmrcase", "", nullptr},
    };
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    for (const MetadataCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, so its destructor also runs on the continue below and the next
        // row starts without this archive.
        const FileFunctions::TemporaryCaseArchive archive(loader, MakeCase(c.name, c.metadata));
        ASSERT_TRUE(archive.IsOpen());
        if (c.title == nullptr)
        {
            EXPECT_THROW(FileFunctions::OpenCaseMetadata(loader), QuillmereException);
            continue;
        }
        const std::unique_ptr<XmlReader> reader = FileFunctions::OpenCaseMetadata(loader);
        EXPECT_EQ(reader->ReadTextElement("Title"), c.title);
    }
}

TEST_F(CaseMetadataTest, TheScopedOpeningGivesThePreviousArchiveBackHoweverItEnds)
{
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    ASSERT_TRUE(loader.LoadCachedCase(MakeCase("playing.qmrcase", "<CaseMetadata/>")));
    const std::string listed = MakeCase("listed.qmrcase", std::nullopt);
    {
        const FileFunctions::TemporaryCaseArchive archive(loader, listed);
        ASSERT_TRUE(archive.IsOpen());
        EXPECT_EQ(OpenCaseXml(), "<Case>listed.qmrcase</Case>");
    }
    EXPECT_EQ(OpenCaseXml(), "<Case>playing.qmrcase</Case>");

    // A plain try block rather than EXPECT_THROW, because the archive has to be a local of the
    // scope being unwound: its destructor must have run before the check after the catch.
    try
    {
        const FileFunctions::TemporaryCaseArchive archive(loader, listed);
        FileFunctions::OpenCaseMetadata(loader);
        ADD_FAILURE() << "an archive without metadata reads";
    }
    catch (const QuillmereException&)
    {
    }
    EXPECT_EQ(OpenCaseXml(), "<Case>playing.qmrcase</Case>") << "given back when the read throws";

    {
        // This path is never written, so the opening fails and the case loaded at the start has to
        // stay readable, both inside the scope and after it.
        const FileFunctions::TemporaryCaseArchive archive(loader, folder.PathWithSlash() + "absent.qmrcase");
        EXPECT_FALSE(archive.IsOpen());
        EXPECT_EQ(OpenCaseXml(), "<Case>playing.qmrcase</Case>");
    }
    EXPECT_EQ(OpenCaseXml(), "<Case>playing.qmrcase</Case>") << "a file that does not open puts nothing back";
}

}
