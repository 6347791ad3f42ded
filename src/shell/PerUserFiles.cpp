// Reading and writing "Config.xml", "CompletedCases.xml" and the seen-dialog lists.
#include "shell/PerUserFiles.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"

#include <algorithm>
#include <optional>

const Configuration gDefaultConfiguration{};

bool gEnableTutorials = Configuration{}.enableTutorials;
bool gEnableHints = Configuration{}.enableHints;
bool gEnableFullscreen = Configuration{}.enableFullscreen;
bool gEnableSkippingUnseenDialog = Configuration{}.enableSkippingUnseenDialog;
double gBackgroundMusicVolume = Configuration{}.backgroundMusicVolume;
double gSoundEffectsVolume = Configuration{}.soundEffectsVolume;
double gVoiceVolume = Configuration{}.voiceVolume;

std::vector<std::string> gCompletedCaseUuids;
std::vector<std::string> gDialogsSeenList;

namespace FileFunctions
{

namespace
{

// The element names of one kind of list file.
struct ListFormat
{
    const char* root;
    const char* item;
    const char* value;
};

constexpr ListFormat gCompletedCasesFormat{"CompletedCaseList", "Case", "UUID"};
constexpr ListFormat gDialogSeenListFormat{"DialogsSeenList", "Dialog", "Id"};

// The document of a per-user file, or nullopt when it cannot be opened. Only regular files are read, so that a
// folder or a pipe under the file's name is simply no file.
std::optional<std::string> ReadUserFile(const std::string& path)
{
    if (!platform::CanReadFile(path))
    {
        return std::nullopt;
    }
    return platform::ReadWholeFile(path);
}

void ReadBoolean(XmlReader& reader, const char* name, bool& value)
{
    if (reader.ElementExists(name))
    {
        value = reader.ReadBooleanElement(name);
    }
}

void ReadVolume(XmlReader& reader, const char* name, double& value)
{
    if (reader.ElementExists(name))
    {
        value = std::clamp(reader.ReadDoubleElement(name), 0.0, 1.0);
    }
}

// The list the file holds: nullopt when it cannot be opened or read as a whole, empty when it has no root element.
std::optional<std::vector<std::string>> ReadList(const std::string& path, const ListFormat& format)
{
    const std::optional<std::string> text = ReadUserFile(path);
    if (!text)
    {
        return std::nullopt;
    }
    try
    {
        std::vector<std::string> working;
        XmlReader reader;
        reader.ParseXmlContent(*text);
        if (reader.ElementExists(format.root))
        {
            reader.StartElement(format.root);
            reader.StartList(format.item);
            while (reader.MoveToNextListItem())
            {
                if (reader.ElementExists(format.value))
                {
                    working.push_back(reader.ReadTextElement(format.value));
                }
            }
            reader.EndElement();
        }
        return working;
    }
    catch (const QuillmereException&)
    {
        return std::nullopt;
    }
}

bool WriteList(const std::string& path, const ListFormat& format, const std::vector<std::string>& list)
{
    XmlWriter writer(path);
    writer.StartElement(format.root);
    for (const std::string& entry : list)
    {
        writer.StartElement(format.item);
        writer.WriteTextElement(format.value, entry);
        writer.EndElement();
    }
    writer.EndElement();
    return writer.Commit();
}

}

Configuration GetConfiguration()
{
    return {gEnableTutorials,       gEnableHints,        gEnableFullscreen, gEnableSkippingUnseenDialog,
            gBackgroundMusicVolume, gSoundEffectsVolume, gVoiceVolume};
}

void SetConfiguration(const Configuration& configuration)
{
    gEnableTutorials = configuration.enableTutorials;
    gEnableHints = configuration.enableHints;
    gEnableFullscreen = configuration.enableFullscreen;
    gEnableSkippingUnseenDialog = configuration.enableSkippingUnseenDialog;
    gBackgroundMusicVolume = configuration.backgroundMusicVolume;
    gSoundEffectsVolume = configuration.soundEffectsVolume;
    gVoiceVolume = configuration.voiceVolume;
}

bool ConfigFileExists()
{
    return platform::CanReadFile(GetConfigFilePath());
}

void LoadConfigurations()
{
    const std::optional<std::string> text = ReadUserFile(GetConfigFilePath());
    if (!text)
    {
        return;
    }
    try
    {
        Configuration working = GetConfiguration();
        XmlReader reader;
        reader.ParseXmlContent(*text);
        if (reader.ElementExists("Configurations"))
        {
            reader.StartElement("Configurations");
            ReadBoolean(reader, "EnableTutorials", working.enableTutorials);
            ReadBoolean(reader, "EnableHints", working.enableHints);
            ReadBoolean(reader, "EnableFullscreen", working.enableFullscreen);
            ReadBoolean(reader, "EnableSkippingUnseenDialog", working.enableSkippingUnseenDialog);
            ReadVolume(reader, "BackgroundMusicVolume", working.backgroundMusicVolume);
            ReadVolume(reader, "SoundEffectsVolume", working.soundEffectsVolume);
            ReadVolume(reader, "VoiceVolume", working.voiceVolume);
            reader.EndElement();
        }
        SetConfiguration(working);
    }
    catch (const QuillmereException&)
    {
        // A file that cannot be read as a whole changes nothing.
    }
}

bool SaveConfigurations()
{
    XmlWriter writer(GetConfigFilePath());
    writer.StartElement("Configurations");
    writer.WriteBooleanElement("EnableTutorials", gEnableTutorials);
    writer.WriteBooleanElement("EnableHints", gEnableHints);
    writer.WriteBooleanElement("EnableFullscreen", gEnableFullscreen);
    writer.WriteBooleanElement("EnableSkippingUnseenDialog", gEnableSkippingUnseenDialog);
    writer.WriteDoubleElement("BackgroundMusicVolume", gBackgroundMusicVolume);
    writer.WriteDoubleElement("SoundEffectsVolume", gSoundEffectsVolume);
    writer.WriteDoubleElement("VoiceVolume", gVoiceVolume);
    writer.EndElement();
    return writer.Commit();
}

bool CompletedCasesFileExists()
{
    return platform::CanReadFile(GetCompletedCasesFilePath());
}

void LoadCompletedCases()
{
    if (std::optional<std::vector<std::string>> list = ReadList(GetCompletedCasesFilePath(), gCompletedCasesFormat))
    {
        gCompletedCaseUuids = std::move(*list);
    }
}

bool IsCaseCompleted(const std::string& caseUuid)
{
    return std::find(gCompletedCaseUuids.begin(), gCompletedCaseUuids.end(), caseUuid) != gCompletedCaseUuids.end();
}

bool MarkCaseCompleted(std::string caseUuid)
{
    if (IsCaseCompleted(caseUuid))
    {
        return true;
    }
    gCompletedCaseUuids.push_back(std::move(caseUuid));
    return WriteList(GetCompletedCasesFilePath(), gCompletedCasesFormat, gCompletedCaseUuids);
}

bool DialogSeenListFileExists(std::string caseUuid)
{
    return platform::CanReadFile(GetDialogSeenListFilePath(caseUuid));
}

void LoadDialogSeenList(std::string caseUuid)
{
    gDialogsSeenList.clear();
    if (std::optional<std::vector<std::string>> list =
            ReadList(GetDialogSeenListFilePath(caseUuid), gDialogSeenListFormat))
    {
        gDialogsSeenList = std::move(*list);
    }
}

bool SaveDialogSeenList(std::string caseUuid)
{
    return WriteList(GetDialogSeenListFilePath(caseUuid), gDialogSeenListFormat, gDialogsSeenList);
}

}
