// Builds the sample case archives: the signed official case and the variants that installation and listing meet.
#pragma once

#include "EntryMaker.h"

#include <string>
#include <vector>

namespace content
{

struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};

struct SampleCaseSettings
{
    std::string caseFolder;      // hand-written sources: "case.xml", "metadata.xml", "manifest.txt"; ends in "/"
    std::string privateKeyPath;  // signs "case.xml" of the official case
    ProgramVersion version;      // the program's version; one variant needs the next revision
    std::string outputFolder;    // where the ".qmrcase" files go; ends in "/"
    std::string installFolder;   // a cases folder the official case is also installed in, under its UUID
    std::string workFolder;      // ends in "/"
};

// Writes every sample case; files read are added to inputs. Throws QuillmereException on failure.
void BuildSampleCases(const SampleCaseSettings& caseSettings, const BuildSettings& settings,
                      std::vector<std::string>& inputs);

}
