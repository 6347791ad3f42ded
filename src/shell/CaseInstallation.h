// Installing a case file into the shared cases folder, and telling official (signed) cases from custom ones.
#pragma once

#include <map>
#include <string>

// The signature verdict of each installed case file by its full path (as GetCaseFilePaths lists it): true when the
// case is signed with the built-in key. Filled at start-up by LoadCaseSignatures; main thread.
extern std::map<std::string, bool> gCaseSignatureValidByPath;

namespace FileFunctions
{

// True only for a case: a zip archive holding a "case.xml" that reads whole and parses, with the document element
// "Case", and a "caseMetadata.xml" that holds all the case lists read (ValidateCaseMetadata). The UUID is then that
// of the bytes of that "case.xml", and the archive is left open as the resource loader's case archive. Anything else
// (an archive without them, an entry that is damaged, encrypted or past the entry bound, a document that is malformed
// or no case, metadata the lists could not show) gives false, with a line saying why, and no case archive.
bool ValidateCaseFile(const std::string& caseFilePath, std::string& caseUuid);

// Copies the file into the cases folder (created with its parents when missing) as the UUID followed by ".qmrcase",
// replacing an earlier copy: the copy is written beside the target and renamed over it, so a failed copy leaves
// the earlier one as it was, and a link standing at the target is replaced, never written through. The installed
// file itself installs without being copied. True when the case file is in place.
bool CopyCaseFileToCaseFolder(const std::string& caseFilePath, const std::string& caseUuid);

// Recomputes the verdict of every installed case and replaces the whole cache. Game initialisation, before SDL.
void LoadCaseSignatures();

// The verdict for one case file; with the cached result allowed, a path already in the cache is answered from it
// without opening anything. A file that cannot be opened, a missing or malformed "caseMetadata.xml", a missing or
// empty signature and one that does not verify all give false. The check sets the resource loader's case archive
// aside for a moment and puts it back: run it only while no case-loading thread uses the archive.
bool VerifyCaseSignature(const std::string& caseFilePath, bool useCachedResult);

}
