// The content builder: writes "common.dat", the per-machine sample folder and the sample cases into the build tree.
//
// quillmere_content_builder --source DIR --fonts DIR --ffmpeg PATH --sign PATH --version X.Y.Z --out DIR
//                           [--depfile PATH]
// Everything goes under the output folder: machine/ (a per-machine folder: "common.dat", the updater's font and
// the official sample case installed in Cases/),
// cases/ (the sample cases), work/ (intermediate files) and content.stamp, written last, on success only.
#include "Archive.h"
#include "ContentManifest.h"
#include "EntryMaker.h"
#include "SampleCases.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace
{

const char gCommonManifest[] = "tools/common-manifest.txt";
const char gSampleCaseFolder[] = "content/SampleCase/";
const char gPrivateKey[] = "tools/development-private-key.pem";
// The updater reads its one font from the per-machine folder, beside "version.xml", under this name.
const char gUpdaterFontEntry[] = "fonts/SolvaneMediumRedux1.5.ttf";
const char gUpdaterFontName[] = "SolvaneMediumRedux1.5.ttf";

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

content::ProgramVersion ParseVersion(const std::string& text)
{
    content::ProgramVersion version;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d%c", &version.major, &version.minor, &version.revision, &extra) != 3)
    {
        throw QuillmereException("--version takes MAJOR.MINOR.REVISION, not \"" + text + "\"");
    }
    return version;
}

// Make-style escaping of the characters a dependency file treats specially.
std::string DepfileEscaped(const std::string& path)
{
    std::string escaped;
    for (char c : path)
    {
        if (c == ' ' || c == '#' || c == '\\')
        {
            escaped += '\\';
        }
        else if (c == '$')
        {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

void WriteOrThrow(const std::string& path, const std::string& bytes)
{
    if (!platform::WriteFileAtomically(path, bytes))
    {
        throw QuillmereException("Couldn't write " + path);
    }
}

int Build(const std::map<std::string, std::string>& options)
{
    auto option = [&](const char* name) {
        const auto found = options.find(name);
        if (found == options.end() || found->second.empty())
        {
            throw QuillmereException(std::string("missing --") + name);
        }
        return found->second;
    };
    const std::string source = WithSlash(option("source"));
    const std::string out = WithSlash(option("out"));
    const std::string stamp = out + "content.stamp";
    platform::RemoveFile(stamp);

    std::vector<std::string> inputs;
    const std::string manifestPath = source + gCommonManifest;
    inputs.push_back(manifestPath);
    const std::vector<content::ManifestEntry> manifest = content::ReadManifest(manifestPath);

    content::BuildSettings settings;
    settings.fontFolder = WithSlash(option("fonts"));
    settings.programs = {option("ffmpeg"), option("sign")};
    for (const content::ManifestEntry& entry : manifest)
    {
        if (entry.path == gUpdaterFontEntry)
        {
            settings.labelFontPath = settings.fontFolder + entry.source;
        }
    }
    if (settings.labelFontPath.empty())
    {
        throw QuillmereException(std::string("the manifest lacks ") + gUpdaterFontEntry);
    }

    const std::string machine = out + "machine/";
    const std::string work = out + "work/";
    for (const std::string& folder : {machine, work})
    {
        if (!platform::CreateFolders(folder))
        {
            throw QuillmereException("Couldn't create the folder " + folder);
        }
    }
    const content::ArchiveEntries common = content::MakeEntries(manifest, work + "common/", settings, inputs);
    content::WriteArchive(machine + "common.dat", common);
    WriteOrThrow(machine + gUpdaterFontName, common.at(gUpdaterFontEntry));

    content::SampleCaseSettings caseSettings;
    caseSettings.caseFolder = source + gSampleCaseFolder;
    caseSettings.privateKeyPath = source + gPrivateKey;
    caseSettings.version = ParseVersion(option("version"));
    caseSettings.outputFolder = out + "cases/";
    caseSettings.installFolder = machine + "Cases/";
    caseSettings.workFolder = work;
    inputs.push_back(caseSettings.privateKeyPath);
    content::BuildSampleCases(caseSettings, settings, inputs);

    const auto depfile = options.find("depfile");
    if (depfile != options.end())
    {
        std::string text = DepfileEscaped(stamp) + ":";
        for (const std::string& input : inputs)
        {
            text += " \\\n  " + DepfileEscaped(input);
        }
        WriteOrThrow(depfile->second, text + "\n");
    }
    WriteOrThrow(stamp, "");
    return 0;
}

}

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0)
        {
            std::fprintf(stderr, "quillmere_content_builder: unexpected \"%s\"\n", argv[i]);
            return 2;
        }
        options[name.substr(2)] = argv[i + 1];
    }
    if (argc % 2 == 0)
    {
        std::fprintf(stderr, "quillmere_content_builder: \"%s\" has no value\n", argv[argc - 1]);
        return 2;
    }
    if (TTF_Init() != 0)
    {
        std::fprintf(stderr, "quillmere_content_builder: %s\n", TTF_GetError());
        return 1;
    }
    int result = 1;
    try
    {
        result = Build(options);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "quillmere_content_builder: %s\n", error.what());
    }
    TTF_Quit();
    return result;
}
