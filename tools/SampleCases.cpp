// The sample cases: one hand-written "case.xml" with generated art, and its metadata composed here.
#include "SampleCases.h"

#include "foundation/QuillmereException.h"
#include "foundation/Utilities.h"
#include "platform/FileSystem.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/sha.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

namespace content
{

namespace
{

// Chooses the signature text that BuildSampleCases hands to MetadataFor. None leaves that text
// empty, and an empty text is what makes MetadataFor write no signature element.
enum class Signing
{
    OwnCaseFile,    // the signature of this archive's own "case.xml": an official case
    None,           // no "Signatures" element: a custom case
    OtherBytes,     // a valid signature, but of the official case's "case.xml", not of this one
};

// What is wrong with a variant's "caseMetadata.xml", for the lists that must leave such a case out.
enum class MetadataFault
{
    None,
    WithoutRoot,             // the root element is not "CaseMetadata"
    WithoutRequiredVersion,  // well-formed; the case counts as needing 0.9.0
    WithoutTitle,
    PictureNotDecoding,      // "ImageBeforeCompletion" holds Base64 text of bytes that are no PNG
    Malformed,               // cut off in the middle of an element
    Missing,                 // the archive has no "caseMetadata.xml"
};

// One row of the table below, filled by position, so the order of the fields must match the order
// of the values in each row. The fields are independent switches: BuildSampleCases reads the
// signing and the two archive entries from them, MetadataFor the changes to the metadata.
struct Variant
{
    const char* fileName;
    const char* titleSuffix;  // appended to the title so that the variants can be told apart in a list
    Signing signing;
    // Makes the metadata ask for one revision above the program's own, for example 1.2.4 when the
    // program is 1.2.3.
    bool needsNewerVersion;
    MetadataFault metadataFault;
    // When false, only "case.xml" is left out; the metadata and the generated art are still
    // written.
    bool withCaseXml;
};

// Every variant but the official case gets a "case.xml" of its own (a comment naming it is appended), so that each
// installs under a case UUID of its own beside the others.
const Variant gVariants[] = {
    {"SampleCase.qmrcase", "", Signing::OwnCaseFile, false, MetadataFault::None, true},
    {"SampleCaseUnsigned.qmrcase", " (unsigned)", Signing::None, false, MetadataFault::None, true},
    {"SampleCaseSignatureOfOtherBytes.qmrcase", " (signature of other bytes)", Signing::OtherBytes, false,
     MetadataFault::None, true},
    {"SampleCaseNeedsNewerVersion.qmrcase", " (needs a newer version)", Signing::OwnCaseFile, true,
     MetadataFault::None, true},
    {"SampleCaseMetadataWithoutRoot.qmrcase", " (metadata without its root)", Signing::OwnCaseFile, false,
     MetadataFault::WithoutRoot, true},
    {"SampleCaseWithoutCaseXml.qmrcase", " (no case.xml)", Signing::None, false, MetadataFault::None, false},
    {"SampleCaseWithoutRequiredVersion.qmrcase", " (no required version)", Signing::None, false,
     MetadataFault::WithoutRequiredVersion, true},
    {"SampleCaseMetadataWithoutTitle.qmrcase", "", Signing::None, false, MetadataFault::WithoutTitle, true},
    {"SampleCasePictureNotDecoding.qmrcase", " (picture not decoding)", Signing::None, false,
     MetadataFault::PictureNotDecoding, true},
    {"SampleCaseMetadataMalformed.qmrcase", " (malformed metadata)", Signing::None, false, MetadataFault::Malformed,
     true},
    {"SampleCaseWithoutMetadata.qmrcase", " (no metadata)", Signing::None, false, MetadataFault::Missing, true},
};

// Kept out of the table because it is written as plain text and never passes through WriteArchive.
const char gNotAZipFileName[] = "SampleCaseNotAZip.qmrcase";

// Records the path before reading, so inputs names the file even when the read throws.
std::string ReadSource(const std::string& path, std::vector<std::string>& inputs)
{
    inputs.push_back(path);
    std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text)
    {
        throw QuillmereException("Couldn't read " + path);
    }
    return std::move(*text);
}

// The encoder gets false for line breaks, so the result is one unbroken line that can stand as an
// element's text.
std::string Base64Of(const std::string& bytes)
{
    std::string text;
    // Passing true pumps all bytes through at once, so text is complete when the constructor
    // returns. The source owns the encoder and the encoder owns the sink; the sink only refers to
    // text.
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
    return text;
}

// The name an installed case has: the UUID made from the SHA-256 digest of its "case.xml".
std::string InstalledName(const std::string& caseXml)
{
    CryptoPP::SHA256 hash;
    uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.CalculateDigest(digest, reinterpret_cast<const uint8_t*>(caseXml.data()), caseXml.size());
    // A SHA-256 digest has 32 bytes and a UUID 16, so only the first half goes into the name. Any
    // changed byte of "case.xml" therefore gives another file name.
    return FormatUuid(std::span<const uint8_t, 16>(digest, 16)) + ".qmrcase";
}

// SignFile works on a file, so the bytes go through a temporary one in the work folder. Its name
// is fixed, so calls must follow one another and not overlap.
std::string SignBytes(const std::string& bytes, const SampleCaseSettings& caseSettings, const Programs& programs)
{
    const std::string path = caseSettings.workFolder + "case-to-sign.xml";
    if (!platform::WriteFileAtomically(path, bytes))
    {
        throw QuillmereException("Couldn't write " + path);
    }
    std::string signature = SignFile(path, caseSettings.privateKeyPath, caseSettings.workFolder, programs);
    platform::RemoveFile(path);
    return signature;
}

// Overwrites the first child of that name or appends a new one, so setting the same name twice
// leaves one element. The later call wins, which MetadataFor relies on to replace a picture.
void SetChildText(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.child(name);
    if (!child)
    {
        child = parent.append_child(name);
    }
    child.text().set(text.c_str());
}

// Removes the old element before appending, since a second "RequiredVersion" would otherwise stand
// beside the first. The new one becomes the last child of the metadata.
void SetRequiredVersion(pugi::xml_node metadata, const ProgramVersion& version)
{
    metadata.remove_child("RequiredVersion");
    pugi::xml_node required = metadata.append_child("RequiredVersion").append_child("Version");
    required.append_child("Major").text().set(version.major);
    required.append_child("Minor").text().set(version.minor);
    required.append_child("Revision").text().set(version.revision);
}

// Builds the metadata in a fixed order: title, pictures, version, signature, then the fault. The
// fault comes last because it undoes or replaces what the earlier steps wrote.
std::string MetadataFor(const Variant& variant, const pugi::xml_document& source, const ArchiveEntries& pictures,
                        const std::string& signature, const ProgramVersion& version)
{
    pugi::xml_document document;
    // A deep copy, so that one variant's suffix, signature or fault doesn't reach the next variant
    // through the shared source.
    document.reset(source);
    pugi::xml_node metadata = document.child("CaseMetadata");
    SetChildText(metadata, "Title", metadata.child("Title").text().get() + std::string(variant.titleSuffix));
    for (const auto& [element, png] : pictures)
    {
        // The key of a picture is the name of the element that receives it, taken from the path of
        // its manifest entry.
        SetChildText(metadata, element.c_str(), Base64Of(png));
    }
    if (variant.needsNewerVersion)
    {
        SetRequiredVersion(metadata, {version.major, version.minor, version.revision + 1});
    }
    if (!signature.empty())
    {
        metadata.append_child("Signatures").append_child("CaseFile").text().set(signature.c_str());
    }
    switch (variant.metadataFault)
    {
    case MetadataFault::WithoutRoot:
        // Renaming keeps all children, so the document stays well-formed and only the root's name
        // is wrong.
        metadata.set_name("Metadata");
        break;
    case MetadataFault::WithoutRequiredVersion:
        // This also removes the version that BuildSampleCases adds when the source has none.
        metadata.remove_child("RequiredVersion");
        break;
    case MetadataFault::WithoutTitle:
        metadata.remove_child("Title");
        break;
    case MetadataFault::PictureNotDecoding:
        // Replaces the picture set in the loop above. The text is valid Base64, so the failure
        // shows only when the decoded bytes are read as a picture.
        SetChildText(metadata, "ImageBeforeCompletion", Base64Of("These bytes are no PNG picture."));
        break;
    case MetadataFault::None:
    case MetadataFault::Malformed:
    case MetadataFault::Missing:
        break;
    }
    std::ostringstream text;
    document.save(text, "    ", pugi::format_indent, pugi::encoding_utf8);
    if (variant.metadataFault == MetadataFault::Malformed)
    {
        // Cut in the middle of the title's element, so the document never closes.
        const std::string whole = text.str();
        // "<Title>" has 7 characters, so adding 9 keeps the tag and two characters of the title:
        // "<Title>Sample" would end as "<Title>Sa". The search expects the tag without attributes.
        return whole.substr(0, whole.find("<Title>") + 9);
    }
    return text.str();
}

}

// Prepares what the variants share (art, pictures, metadata source, official signature), then
// writes one archive per table row, and last the file that is no archive. The official row is also
// installed.
void BuildSampleCases(const SampleCaseSettings& caseSettings, const BuildSettings& settings,
                      std::vector<std::string>& inputs)
{
    const std::string manifestPath = caseSettings.caseFolder + "manifest.txt";
    const std::vector<ManifestEntry> manifest = ParseManifest(ReadSource(manifestPath, inputs), manifestPath);
    ArchiveEntries generated = MakeEntries(manifest, caseSettings.workFolder + "SampleCase/", settings, inputs);
    ArchiveEntries pictures;
    for (const ManifestEntry& entry : manifest)
    {
        if (entry.kind == EntryKind::Metadata)
        {
            // Moves the entry out of the generated ones, so that a metadata picture ends up as
            // text inside "caseMetadata.xml" and not also as a file in the archive.
            pictures.insert(generated.extract(entry.path));
        }
    }

    const std::string caseXml = ReadSource(caseSettings.caseFolder + "case.xml", inputs);
    const std::string metadataPath = caseSettings.caseFolder + "metadata.xml";
    const std::string metadataText = ReadSource(metadataPath, inputs);
    pugi::xml_document metadataSource;
    const pugi::xml_parse_result parsed = metadataSource.load_string(metadataText.c_str());
    if (!parsed || !metadataSource.child("CaseMetadata"))
    {
        throw QuillmereException(metadataPath + " should be an XML document with the root \"CaseMetadata\": " +
                                 parsed.description());
    }
    // A version written by hand in "metadata.xml" is kept; only a missing one is filled in with
    // the program's version. This must happen before the loop, because each variant copies this
    // document.
    if (!metadataSource.child("CaseMetadata").child("RequiredVersion"))
    {
        SetRequiredVersion(metadataSource.child("CaseMetadata"), caseSettings.version);
    }

    // Signed once before the loop, because both the official case and the variant with the
    // signature of other bytes use it.
    const std::string officialSignature = SignBytes(caseXml, caseSettings, settings.programs);
    if (!platform::CreateFolders(caseSettings.outputFolder))
    {
        throw QuillmereException("Couldn't create the folder " + caseSettings.outputFolder);
    }
    for (const Variant& variant : gVariants)
    {
        // Signing alone doesn't single out the official case: the variants that need a newer
        // version or lack the metadata root are signed for their own file too. Exactly one row of
        // the table passes all three tests.
        const bool isOfficial = variant.signing == Signing::OwnCaseFile && !variant.needsNewerVersion &&
                                variant.metadataFault == MetadataFault::None;
        // A comment after the root element keeps the XML well-formed while changing its digest.
        // The file name stands inside that comment, so it must not contain two hyphens in a row.
        const std::string variantCaseXml =
            isOfficial ? caseXml
                       : caseXml + "<!-- This copy is the variant \"" + variant.fileName +
                             "\" of the sample case. -->\n";
        std::string signature;
        if (variant.signing == Signing::OwnCaseFile)
        {
            // The appended comment changes the signed bytes, so the official signature wouldn't
            // match here and the variant's own text is signed.
            signature = isOfficial ? officialSignature : SignBytes(variantCaseXml, caseSettings, settings.programs);
        }
        else if (variant.signing == Signing::OtherBytes)
        {
            signature = officialSignature;
        }
        // Each variant starts from a fresh copy of the art, so a "case.xml" or metadata stored for
        // one doesn't remain in an archive meant to lack it.
        ArchiveEntries archive = generated;
        if (variant.withCaseXml)
        {
            archive["case.xml"] = variantCaseXml;
        }
        if (variant.metadataFault != MetadataFault::Missing)
        {
            archive["caseMetadata.xml"] =
                MetadataFor(variant, metadataSource, pictures, signature, caseSettings.version);
        }
        WriteArchive(caseSettings.outputFolder + variant.fileName, archive);
        if (isOfficial)
        {
            if (!platform::CreateFolders(caseSettings.installFolder))
            {
                throw QuillmereException("Couldn't create the folder " + caseSettings.installFolder);
            }
            // The installed name follows the case's contents: builds of earlier contents are removed, so the
            // folder holds the one sample case the game lists.
            const std::string installedName = InstalledName(caseXml);
            for (const auto& entry : std::filesystem::directory_iterator(caseSettings.installFolder))
            {
                // Each other ".qmrcase" file directly in this folder is deleted, whatever put it
                // there, so the setting must name a folder kept for this purpose. Files with other
                // extensions stay.
                if (entry.path().extension() == ".qmrcase" && entry.path().filename() != installedName)
                {
                    std::filesystem::remove(entry.path());
                }
            }
            // The same entries as in the output folder, under the name made from the digest.
            WriteArchive(caseSettings.installFolder + installedName, archive);
        }
    }
    if (!platform::WriteFileAtomically(caseSettings.outputFolder + gNotAZipFileName,
                                       "This file is named like a case but is plain text, not a zip archive.\n"))
    {
        throw QuillmereException("Couldn't write " + caseSettings.outputFolder + gNotAZipFileName);
    }
}

}
