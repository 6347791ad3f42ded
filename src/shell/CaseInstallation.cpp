// Case installation and the signature verdicts.
#include "shell/CaseInstallation.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Utilities.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlReader.h"
#include "platform/FileSystem.h"
#include "shell/CaseListings.h"
#include "shell/CaseMetadata.h"
#include "shell/FileFunctions.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

std::map<std::string, bool> gCaseSignatureValidByPath;

namespace FileFunctions
{

namespace
{

// The verdict for the case archive that is open.
bool IsOpenCaseSigned(ResourceLoader& loader)
{
    try
    {
        const std::unique_ptr<XmlReader> reader = OpenCaseMetadata(loader);
        if (!reader->ElementExists("Signatures"))
        {
            return false;
        }
        reader->StartElement("Signatures");
        const std::string signature = reader->ReadTextElement("CaseFile");
        reader->EndElement();
        reader->EndElement();
        if (signature.empty())
        {
            return false;
        }

        // A missing "case.xml" is verified as no bytes at all.
        const std::optional<FileBytes> caseXml = loader.ReadFile("case.xml");
        static const uint8_t noBytes = 0;
        const uint8_t* data = caseXml ? caseXml->data.get() : &noBytes;
        const size_t size = caseXml ? caseXml->size : 0;
        if (size > std::numeric_limits<uint32_t>::max())
        {
            return false;
        }
        return VerifySignature(data, static_cast<uint32_t>(size), signature);
    }
    catch (const QuillmereException&)
    {
        return false;
    }
}

bool ComputeCaseSignature(const std::string& caseFilePath)
{
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    bool verdict = false;
    // A file that does not open is judged false at once: the archive that stays open belongs to another case, and
    // neither its metadata nor its place as the case archive may be touched.
    const TemporaryCaseArchive archive(loader, caseFilePath);
    if (archive.IsOpen())
    {
        verdict = IsOpenCaseSigned(loader);
    }
    gCaseSignatureValidByPath[caseFilePath] = verdict;
    return verdict;
}

// Whether the open case archive holds a "case.xml" that reads whole, parses and has the document element of a case.
// The entry is taken from the case archive alone, the way the case itself is loaded.
bool HoldsCaseXml(ResourceLoader& loader)
{
    try
    {
        const std::unique_ptr<XmlDocument> document = loader.LoadDocument("case.xml", gCaseDocumentLimits);
        if (!document)
        {
            std::cout << "The case file holds no readable \"case.xml\"." << std::endl;
            return false;
        }
        const pugi::xml_node root = document->GetRoot().find_child(
            [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
        if (std::string_view(root.name()) != "Case")
        {
            std::cout << "The case file's \"case.xml\" has the document element \"" << root.name()
                      << "\" where a case has \"Case\"." << std::endl;
            return false;
        }
        return true;
    }
    catch (const QuillmereException& exception)
    {
        std::cout << "The case file's \"case.xml\" is malformed: " << exception.what() << std::endl;
        return false;
    }
}

// Whether the lists would show the case of the open archive; a case they never show cannot be played.
bool HoldsListedMetadata(ResourceLoader& loader)
{
    try
    {
        ValidateCaseMetadata(loader);
        return true;
    }
    catch (const QuillmereException& exception)
    {
        std::cout << "The case file would never be listed: " << exception.what() << std::endl;
        return false;
    }
}

}

bool ValidateCaseFile(const std::string& caseFilePath, std::string& caseUuid)
{
    ResourceLoader& loader = *ResourceLoader::GetInstance();
    if (!loader.LoadCachedCase(caseFilePath))
    {
        return false;
    }
    if (!HoldsCaseXml(loader) || !HoldsListedMetadata(loader))
    {
        loader.UnloadCase();
        return false;
    }
    const std::array<uint8_t, 32> digest = loader.HashFile("case.xml");
    caseUuid = FormatUuid(std::span<const uint8_t, 16>(digest.data(), 16));
    return true;
}

bool CopyCaseFileToCaseFolder(const std::string& caseFilePath, const std::string& caseUuid)
{
    // Only a UUID names an installed case, so the copy can land nowhere but in the cases folder.
    if (!IsCaseUuid(caseUuid) || gCasesPath.empty() || !platform::CreateFolders(gCasesPath))
    {
        return false;
    }
    const std::string destination = gCasesPath + caseUuid + ".qmrcase";
    if (!platform::IsSymbolicLink(destination) && platform::IsSameFile(caseFilePath, destination))
    {
        return true;
    }
    return platform::CopyFileAtomically(caseFilePath, destination);
}

void LoadCaseSignatures()
{
    gCaseSignatureValidByPath.clear();
    for (const std::string& path : GetCaseFilePaths())
    {
        ComputeCaseSignature(path);
    }
}

bool VerifyCaseSignature(const std::string& caseFilePath, bool useCachedResult)
{
    if (useCachedResult)
    {
        const auto cached = gCaseSignatureValidByPath.find(caseFilePath);
        if (cached != gCaseSignatureValidByPath.end())
        {
            return cached->second;
        }
    }
    return ComputeCaseSignature(caseFilePath);
}

}
