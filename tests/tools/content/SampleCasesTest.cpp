// The sample cases: the signed official case, the variants the installation and listing code meet, and a
// "case.xml" whose every reference resolves inside its own archive.
#include "ContentTestSupport.h"

#include "TestSupport.h"

#include "foundation/Utilities.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <sstream>

namespace
{

using Archive = std::map<std::string, std::string>;

Archive ReadCase(const std::string& fileName)
{
    std::optional<Archive> archive = contenttest::ReadArchive(contenttest::SampleCasePath(fileName));
    // A helper that returns a value cannot use ASSERT, so a missing archive is recorded here and
    // an empty one returned. Callers must then check for an entry before they rely on it; a bare
    // at() throws.
    EXPECT_TRUE(archive.has_value()) << fileName << " is missing or not a zip archive";
    return archive.value_or(Archive());
}

pugi::xml_document ParseXml(const std::string& text)
{
    pugi::xml_document document;
    // pugixml copies the text while loading, so the document does not depend on the string passed
    // in. After a failure the document is still returned, and looking up a missing child gives a
    // null node or an empty string, not a crash.
    EXPECT_TRUE(document.load_string(text.c_str())) << "not well-formed XML";
    return document;
}

// The defaulted comparison goes through the members in the order they are declared, so major must
// stay before minor and minor before revision. Compared as numbers, 1.10.0 is newer than 1.9.5.
struct Version
{
    int major, minor, revision;
    auto operator<=>(const Version&) const = default;
};

Version ProgramVersion()
{
    // The braces set every part to 0, which is what a part stays at when sscanf does not reach it.
    Version version{};
    std::sscanf(QUILLMERE_PROGRAM_VERSION, "%d.%d.%d", &version.major, &version.minor, &version.revision);
    return version;
}

Version RequiredVersionOf(const pugi::xml_node& metadata)
{
    const pugi::xml_node version = metadata.child("RequiredVersion").child("Version");
    // An absent number reads as -1. A missing version is thus -1.-1.-1, which sorts below 0.0.0
    // and cannot pass for a newer one.
    return {version.child("Major").text().as_int(-1), version.child("Minor").text().as_int(-1),
            version.child("Revision").text().as_int(-1)};
}

// The program's own check, against the built-in public key: a valid signature is what lists a case as official.
bool SignatureVerifies(const std::string& bytes, const std::string& hexSignature)
{
    // The signature covers the exact bytes of the file, so the text must come as it was extracted,
    // not written out again from parsed XML.
    return VerifySignature(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                           hexSignature);
}

// What a variant's signature should be. Valid and Invalid must both have full length and differ
// only in whether they verify, while Absent ends the checks of that variant early.
enum class Signature
{
    Valid,    // verifies against this archive's own "case.xml"
    Absent,   // no "Signatures" element
    Invalid,  // present, but of other bytes
};

// One sample case and the traits the test expects of it.
struct VariantCase
{
    const char* fileName;
    bool hasCaseXml;
    // The expected name of the document's top element, which is not the same in every variant.
    const char* metadataRoot;
    Signature signature;
    // False means the required version is at most the program's own, except for the variant
    // without any required version, which the test picks out by file name.
    bool needsNewerVersion;
};

// A row without "case.xml" has to be marked Absent, because checking a signature reads that file
// from the archive. The first row is the case that the later tests examine in depth.
const VariantCase gVariantCases[] = {
    {"SampleCase.qmrcase", true, "CaseMetadata", Signature::Valid, false},
    {"SampleCaseUnsigned.qmrcase", true, "CaseMetadata", Signature::Absent, false},
    {"SampleCaseSignatureOfOtherBytes.qmrcase", true, "CaseMetadata", Signature::Invalid, false},
    {"SampleCaseNeedsNewerVersion.qmrcase", true, "CaseMetadata", Signature::Valid, true},
    {"SampleCaseMetadataWithoutRoot.qmrcase", true, "Metadata", Signature::Valid, false},
    {"SampleCaseWithoutCaseXml.qmrcase", false, "CaseMetadata", Signature::Absent, false},
    {"SampleCaseWithoutRequiredVersion.qmrcase", true, "CaseMetadata", Signature::Absent, false},
};

// Variants whose metadata a case list cannot read, each with a "case.xml" of its own.
struct FaultyMetadataCase
{
    const char* fileName;
    bool isWellFormed;     // meaningful only with metadata
    const char* missing;   // the element left out, or null
    // Judged by the first bytes of the decoded picture, not by a full decoding.
    bool pictureDecodes;
};

// For the last two rows the test stops before it looks at the missing element or the picture, so
// those two columns have no effect there.
const FaultyMetadataCase gFaultyMetadataCases[] = {
    {"SampleCaseMetadataWithoutTitle.qmrcase", true, "Title", true},
    {"SampleCasePictureNotDecoding.qmrcase", true, nullptr, false},
    {"SampleCaseMetadataMalformed.qmrcase", false, nullptr, true},
    {"SampleCaseWithoutMetadata.qmrcase", false, nullptr, true},
};

}

TEST(SampleCasesTest, EachVariantHasTheTraitItIsMadeFor)
{
    std::set<std::string> caseXmls;
    for (const VariantCase& c : gVariantCases)
    {
        SCOPED_TRACE(c.fileName);
        const Archive archive = ReadCase(c.fileName);
        // The checks below read this file with at(), so it must be there. A failed ASSERT leaves
        // the whole test, and the variants after it are not looked at.
        ASSERT_EQ(archive.count("caseMetadata.xml"), 1u);
        EXPECT_EQ(archive.count("case.xml"), c.hasCaseXml ? 1u : 0u);
        if (c.hasCaseXml)
        {
            // Each variant installs under a UUID of its own, which is made from its "case.xml".
            EXPECT_TRUE(caseXmls.insert(archive.at("case.xml")).second) << "same case.xml as another variant";
        }

        const pugi::xml_document document = ParseXml(archive.at("caseMetadata.xml"));
        // Takes whatever the top element is, since one variant names it differently. The node is
        // only a handle into the document, which must stay alive as long as it is used.
        const pugi::xml_node metadata = document.document_element();
        EXPECT_STREQ(metadata.name(), c.metadataRoot);
        // A missing title reads as an empty string, so this refuses both a missing and an empty
        // one. The description, by contrast, may be empty but must be present.
        EXPECT_FALSE(std::string(metadata.child_value("Title")).empty());
        EXPECT_TRUE(metadata.child("Description"));

        // Three outcomes: newer than the program, no requirement at all, or at most the program's
        // version, where an equal version passes too.
        if (c.needsNewerVersion)
        {
            EXPECT_GT(RequiredVersionOf(metadata), ProgramVersion());
        }
        else if (std::string(c.fileName) == "SampleCaseWithoutRequiredVersion.qmrcase")
        {
            EXPECT_FALSE(metadata.child("RequiredVersion"));
        }
        else
        {
            EXPECT_LE(RequiredVersionOf(metadata), ProgramVersion());
        }

        // When "Signatures" is absent this is a null node, which is harmless to hold and is not
        // used in that case.
        const pugi::xml_node caseFile = metadata.child("Signatures").child("CaseFile");
        if (c.signature == Signature::Absent)
        {
            // Looks for the outer element, so an empty "Signatures" would fail too. Nothing is
            // left to verify after this.
            EXPECT_FALSE(metadata.child("Signatures"));
            continue;
        }
        const std::string signature = caseFile.text().get();
        // 2048-bit key: 256 bytes, 512 hexadecimal digits.
        EXPECT_EQ(signature.size(), 512u);
        // Compares two truth values, so a variant marked Invalid fails the test if its signature
        // does verify.
        EXPECT_EQ(SignatureVerifies(archive.at("case.xml"), signature), c.signature == Signature::Valid);
    }
}

TEST(SampleCasesTest, VariantTitlesDiffer)
{
    std::set<std::string> titles;
    for (const VariantCase& c : gVariantCases)
    {
        // The archive is a temporary that is gone after this statement; the document lives on
        // because it holds its own copy of the text.
        const pugi::xml_document document = ParseXml(ReadCase(c.fileName).at("caseMetadata.xml"));
        // The insertion reports false when the title is already in the set. The faulty variants
        // are not part of this check, and one of them has no title.
        EXPECT_TRUE(titles.insert(document.document_element().child_value("Title")).second) << c.fileName;
    }
}

TEST(SampleCasesTest, EachFaultyMetadataVariantHasItsFault)
{
    std::set<std::string> caseXmls;
    for (const FaultyMetadataCase& c : gFaultyMetadataCases)
    {
        SCOPED_TRACE(c.fileName);
        const Archive archive = ReadCase(c.fileName);
        // The faults are confined to the metadata: every row here must still have its "case.xml".
        ASSERT_EQ(archive.count("case.xml"), 1u);
        EXPECT_TRUE(caseXmls.insert(archive.at("case.xml")).second) << "same case.xml as another variant";
        // No column tells that the metadata file is missing, so the file name decides. Renaming
        // that sample means changing it here as well as in the table.
        const bool hasMetadata = std::string(c.fileName) != "SampleCaseWithoutMetadata.qmrcase";
        ASSERT_EQ(archive.count("caseMetadata.xml"), hasMetadata ? 1u : 0u);
        if (!hasMetadata)
        {
            continue;
        }
        pugi::xml_document document;
        // Loaded directly and not through ParseXml, which would record a failure for the variant
        // that is malformed on purpose.
        const bool parsed = static_cast<bool>(document.load_string(archive.at("caseMetadata.xml").c_str()));
        EXPECT_EQ(parsed, c.isWellFormed);
        if (!parsed)
        {
            continue;
        }
        // Unlike the table above, every readable variant here has the same top element, so it is
        // looked up by name.
        const pugi::xml_node metadata = document.child("CaseMetadata");
        ASSERT_TRUE(metadata);
        // Null means that no element was left out, so there is nothing to look for.
        if (c.missing != nullptr)
        {
            EXPECT_FALSE(metadata.child(c.missing));
        }
        std::string png;
        const std::string text = metadata.child_value("ImageBeforeCompletion");
        // With true as second argument the source pushes all its text through the chain inside its
        // constructor, so the bytes are complete on the next line. It also takes ownership of the
        // decoder, and the decoder of the sink, hence the bare new.
        CryptoPP::StringSource decoder(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(png)));
        // Compares the start of the PNG signature with the expectation. A missing picture decodes
        // to nothing and so counts as not being a PNG.
        EXPECT_EQ(png.rfind("\x89PNG", 0) == 0, c.pictureDecodes);
    }
}

TEST(SampleCasesTest, NotAZipIsNoArchive)
{
    const std::filesystem::path path = contenttest::SampleCasePath("SampleCaseNotAZip.qmrcase");
    // Checked first so that a sample that was never built cannot pass for one that is refused as
    // an archive.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(contenttest::ReadArchive(path).has_value());
}

TEST(SampleCasesTest, OfficialCaseIsInstalledInTheMachineFolderUnderItsUuid)
{
    const Archive archive = ReadCase("SampleCase.qmrcase");
    ASSERT_EQ(archive.count("case.xml"), 1u);
    const std::string& caseXml = archive.at("case.xml");
    CryptoPP::SHA256 hash;
    uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.CalculateDigest(digest, reinterpret_cast<const uint8_t*>(caseXml.data()), caseXml.size());
    // The installed name is made from the first 16 of the 32 bytes of the SHA-256 of "case.xml",
    // written as a UUID. Changing a single byte of that file therefore changes the name expected
    // here.
    const std::filesystem::path installed = contenttest::ContentDir() / "machine" / "Cases" /
                                            (FormatUuid(std::span<const uint8_t, 16>(digest, 16)) + ".qmrcase");
    ASSERT_TRUE(std::filesystem::exists(installed)) << installed;
    // The installed file must be a byte-for-byte copy, not merely an archive with the same
    // entries.
    EXPECT_EQ(testsupport::ReadWholeFile(installed),
              testsupport::ReadWholeFile(contenttest::SampleCasePath("SampleCase.qmrcase")));
}

TEST(SampleCasesTest, MetadataPicturesDecodeAtTheirListedSizes)
{
    const pugi::xml_document document = ParseXml(ReadCase("SampleCase.qmrcase").at("caseMetadata.xml"));
    // Counts the pictures actually checked, so that the test cannot pass by finding none in the
    // manifest.
    int checked = 0;
    for (const content::ManifestEntry& entry : contenttest::SampleCaseManifest())
    {
        if (entry.kind != content::EntryKind::Metadata)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        // For a metadata entry the path is the name of an XML element, whose text is the picture
        // in Base64.
        const std::string base64 = document.child("CaseMetadata").child_value(entry.path.c_str());
        ASSERT_FALSE(base64.empty());
        std::string png;
        CryptoPP::StringSource decode(base64, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(png)));
        const std::optional<contenttest::DecodedPicture> picture = contenttest::DecodePicture(png);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, entry.width);
        EXPECT_EQ(picture->height, entry.height);
        ++checked;
    }
    // Adding or removing a metadata picture in the manifest means changing this number.
    EXPECT_EQ(checked, 4);
}

TEST(SampleCasesTest, CaseResourcesAreListedAndNoneIsShadowedByCommonData)
{
    const Archive archive = ReadCase("SampleCase.qmrcase");
    std::set<std::string> common;
    for (const content::ManifestEntry& entry : contenttest::CommonManifest())
    {
        // Names are lower-cased on both sides of the comparison, so two that differ only in letter
        // case also count as a clash.
        common.insert(contenttest::Lowered(entry.path));
    }
    // These two are in the archive without being listed as resources, so they are put in by hand.
    std::set<std::string> listed = {"case.xml", "caseMetadata.xml"};
    for (const content::ManifestEntry& entry : contenttest::SampleCaseManifest())
    {
        // Metadata pictures are stored inside "caseMetadata.xml" and have no archive entry of
        // their own.
        if (entry.kind != content::EntryKind::Metadata)
        {
            listed.insert(entry.path);
            // The game reads common.dat first, so a case file of the same name would never be seen.
            EXPECT_EQ(common.count(contenttest::Lowered(entry.path)), 0u) << entry.path;
        }
    }
    std::set<std::string> present;
    for (const auto& [name, bytes] : archive)
    {
        present.insert(name);
    }
    // Comparing whole sets catches both a listed file that is missing and a file present without
    // being listed. Here letter case does matter.
    EXPECT_EQ(present, listed);
}

TEST(SampleCasesTest, EveryReferenceOfCaseXmlResolvesInsideTheCase)
{
    const Archive archive = ReadCase("SampleCase.qmrcase");
    ASSERT_EQ(archive.count("case.xml"), 1u);
    const pugi::xml_document document = ParseXml(archive.at("case.xml"));
    const pugi::xml_node root = document.child("Case");
    ASSERT_TRUE(root);
    for (const char* stage : {"AnimationManager", "AudioManager", "Content", "DialogCharacterManager",
                              "DialogCutsceneManager", "EvidenceManager", "FieldCharacterManager",
                              "FieldCutsceneManager", "FlagManager", "PartnerManager", "SpriteManager",
                              "ParentLocationListsBySpriteSheetId", "ParentLocationListsByVideoId"})
    {
        // Only presence is checked, so an element may be empty. It also means that a misspelt name
        // fails here, where the loops below would just find nothing to do.
        EXPECT_TRUE(root.child(stage)) << stage;
    }

    // Sheets: each file is in the archive and each sprite lies inside its sheet.
    std::map<std::string, contenttest::DecodedPicture> sheets;
    for (const pugi::xml_node entry : root.child("SpriteManager").child("SpriteSheetIdToFilePathHashMap").children("Entry"))
    {
        const std::string path = entry.child_value("FilePath");
        SCOPED_TRACE(path);
        // This lookup is exact in letter case, so it is stricter than a search that ignores case.
        ASSERT_EQ(archive.count(path), 1u);
        std::optional<contenttest::DecodedPicture> picture = contenttest::DecodePicture(archive.at(path));
        ASSERT_TRUE(picture.has_value());
        // Kept by sheet id for the sprite checks and the parent-location lists further down.
        // Moving the picture avoids copying its pixels.
        sheets.emplace(entry.child_value("SpriteSheetId"), std::move(*picture));
    }
    std::set<std::string> sprites;
    for (const pugi::xml_node entry : root.child("SpriteManager").child("SpriteByIdHashMap").children("Entry"))
    {
        const std::string id = entry.child_value("Id");
        SCOPED_TRACE(id);
        // Gathered here for expectSprite, which must not run before this loop is done.
        sprites.insert(id);
        const pugi::xml_node sprite = entry.child("Sprite");
        const auto sheet = sheets.find(sprite.child_value("SpriteSheetImageId"));
        // Has to stop the test, because the lines below read the sheet through this iterator.
        ASSERT_NE(sheet, sheets.end());
        const pugi::xml_node rect = sprite.child("SpriteClipRect").child("Rectangle");
        // The fallbacks, -1 for a position and 0 for a size, are values the range check refuses,
        // so a missing number fails there.
        const int x = rect.child("X").text().as_int(-1), y = rect.child("Y").text().as_int(-1);
        const int w = rect.child("Width").text().as_int(0), h = rect.child("Height").text().as_int(0);
        // A sprite may touch the edge: x 280 with width 40 just fits a sheet 320 wide.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= sheet->second.width &&
                    y + h <= sheet->second.height);
        // Samples the single pixel in the middle, for example column 300 for x 280 and width 40.
        // It must be fully opaque, so a sprite with a hole at its centre fails.
        EXPECT_EQ(sheet->second.AlphaAt(x + w / 2, y + h / 2), 255) << "the sprite shows an empty part of its sheet";
    }

    auto expectSprite = [&](const char* id) {
        // An empty id stands for no sprite and is accepted; any other must be one of those
        // gathered above.
        if (*id != '\0')
        {
            EXPECT_EQ(sprites.count(id), 1u) << "unknown sprite " << id;
        }
    };
    // The leading slashes search the whole document at any depth. An element that holds a sprite
    // id under another name is not checked until it is added to this list.
    for (const pugi::xpath_node node : root.select_nodes(
             "//SpriteId | //SmallSpriteId | //LargeSpriteId | //EntranceForegroundSpriteId | //IconSpriteId | "
             "//BackgroundSpriteId | //ProfileImageSpriteId"))
    {
        expectSprite(node.node().child_value());
    }

    // Videos: the file holds as many pictures as the element lists frames, at its size.
    std::set<std::string> videos;
    for (const pugi::xml_node entry : root.child("AnimationManager").child("VideoByIdHashMap").children("Entry"))
    {
        const pugi::xml_node video = entry.child("Video");
        const std::string path = video.child_value("VideoRelativeFilePath");
        SCOPED_TRACE(path);
        videos.insert(entry.child_value("Id"));
        ASSERT_EQ(archive.count(path), 1u);
        const std::optional<contenttest::DecodedVideo> decoded = contenttest::DecodeVideo(archive.at(path));
        ASSERT_TRUE(decoded.has_value());
        const auto frames = video.children("Frame");
        // The two iterators must come from the same range, which is why it is kept in a variable.
        // Their distance is the number of "Frame" elements.
        EXPECT_EQ(decoded->frameCount, std::distance(frames.begin(), frames.end()));
        // A missing width or height reads as 0 and so does not match a decoded picture.
        EXPECT_EQ(decoded->width, video.child("Width").text().as_int());
        EXPECT_EQ(decoded->height, video.child("Height").text().as_int());
    }

    // Audio: music is FilePath + "A.ogg" and + "B.ogg", a sound FilePath + ".ogg"; footsteps name sounds.
    const pugi::xml_node audio = root.child("AudioManager");
    for (const pugi::xml_node entry : audio.child("BgmIdToFilePathDictionary").children("Entry"))
    {
        for (const char* part : {"A.ogg", "B.ogg"})
        {
            // child_value gives a plain C string, so the other operand is made a std::string for
            // the two to be joined.
            const std::string path = entry.child_value("FilePath") + std::string(part);
            ASSERT_EQ(archive.count(path), 1u) << path;
            EXPECT_TRUE(contenttest::DecodesAsMusic(archive.at(path))) << path;
        }
    }
    std::set<std::string> sounds;
    for (const pugi::xml_node entry : audio.child("SfxIdToFilePathDictionary").children("Entry"))
    {
        const std::string path = entry.child_value("FilePath") + std::string(".ogg");
        // The ids are needed twice more, for the footsteps and for the sounds in dialog text, so
        // this loop has to come before both.
        sounds.insert(entry.child_value("SfxId"));
        ASSERT_EQ(archive.count(path), 1u) << path;
        EXPECT_TRUE(contenttest::SoundMilliseconds(archive.at(path)).has_value()) << path;
    }
    // The leading dot keeps the search below the audio element; without it the whole document
    // would be searched.
    for (const pugi::xpath_node node : audio.select_nodes(".//FootstepSoundIdList/Entry/SoundId"))
    {
        EXPECT_EQ(sounds.count(node.node().child_value()), 1u) << node.node().child_value();
    }

    // Dialog: a line's voice clip is its FilePath + ".ogg"; the sounds its markup plays are the case's.
    for (const pugi::xpath_node node : root.select_nodes(".//ShowDialogAction | .//ShowDialogAutomaticAction | "
                                                         ".//MustPresentEvidenceAction"))
    {
        const std::string voice = node.node().child_value("FilePath");
        // An empty path means that the line has no voice clip, which is allowed.
        if (!voice.empty())
        {
            ASSERT_EQ(archive.count(voice + ".ogg"), 1u) << voice;
            EXPECT_TRUE(contenttest::SoundMilliseconds(archive.at(voice + ".ogg")).has_value()) << voice;
        }
        const std::string text = node.node().child_value("RawDialog");
        // Going on from one character past the last match finds every tag in the text, not just
        // the first.
        for (std::size_t at = text.find("{playsound:"); at != std::string::npos; at = text.find("{playsound:", at + 1))
        {
            const std::size_t start = at + std::string("{playsound:").size();
            // The id runs from after the prefix to the closing brace: in "{playsound:click}" it
            // starts at 11, the brace is at 16, and the five characters between are "click".
            // Without a brace, substr takes the rest of the text, which then has to be a known id.
            const std::string sound = text.substr(start, text.find('}', start) - start);
            EXPECT_EQ(sounds.count(sound), 1u) << sound;
        }
    }

    // Parent-location lists name sheets and videos that exist.
    for (const pugi::xml_node entry : root.child("ParentLocationListsBySpriteSheetId").children("Entry"))
    {
        // Checks against the sheets that were decoded above, so an id listed here must belong to a
        // real picture.
        EXPECT_EQ(sheets.count(entry.child_value("SpriteSheetId")), 1u) << entry.child_value("SpriteSheetId");
    }
    for (const pugi::xml_node entry : root.child("ParentLocationListsByVideoId").children("Entry"))
    {
        EXPECT_EQ(videos.count(entry.child_value("VideoId")), 1u) << entry.child_value("VideoId");
    }
}
