// Reading and writing "Config.xml", "CompletedCases.xml" and the seen-dialog lists.
#include "shell/PerUserFiles.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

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

// The element names of one kind of list file, and its size bound.
struct ListFormat
{
    const char* root;
    const char* item;
    const char* value;
    size_t maxBytes;
};

constexpr ListFormat gCompletedCasesFormat{"CompletedCaseList", "Case", "UUID", gCompletedCasesFileMaxBytes};
constexpr ListFormat gDialogSeenListFormat{"DialogsSeenList", "Dialog", "Id", gDialogSeenListFileMaxBytes};

// The document of a per-user file, or nullopt when there is none. Only regular files within the bound are read, so
// that a folder, a pipe or an outsized file under the file's name is simply no file.
std::optional<std::string> ReadUserFile(const std::string& path, size_t maxBytes)
{
    return platform::ReadRegularFile(path, maxBytes).bytes;
}

// One key of "Config.xml" and the option it holds, in the file's order.
struct OptionKey
{
    const char* name;
    std::variant<bool Configuration::*, double Configuration::*> option;
};

constexpr OptionKey gOptionKeys[] = {
    {"EnableTutorials", &Configuration::enableTutorials},
    {"EnableHints", &Configuration::enableHints},
    {"EnableFullscreen", &Configuration::enableFullscreen},
    {"EnableSkippingUnseenDialog", &Configuration::enableSkippingUnseenDialog},
    {"BackgroundMusicVolume", &Configuration::backgroundMusicVolume},
    {"SoundEffectsVolume", &Configuration::soundEffectsVolume},
    {"VoiceVolume", &Configuration::voiceVolume},
};

// A reader on the options' root element, or null when the document has none. Throws for a malformed document.
std::unique_ptr<XmlReader> OpenOptions(const std::string& text)
{
    auto reader = std::make_unique<XmlReader>();
    reader->ParseXmlContent(text);
    if (!reader->ElementExists("Configurations"))
    {
        return nullptr;
    }
    reader->StartElement("Configurations");
    return reader;
}

void ReadOption(XmlReader& reader, const OptionKey& key, Configuration& working)
{
    if (const auto* flag = std::get_if<bool Configuration::*>(&key.option))
    {
        working.*(*flag) = reader.ReadBooleanElement(key.name);
    }
    else
    {
        // Clamped: a volume outside 0..1 would reach the mixer as it stands.
        working.*std::get<double Configuration::*>(key.option) =
            std::clamp(reader.ReadDoubleElement(key.name), 0.0, 1.0);
    }
}

void ResetOption(const OptionKey& key, Configuration& working)
{
    std::visit([&working](auto member) { working.*member = gDefaultConfiguration.*member; }, key.option);
}

// The list the file holds: nullopt when it cannot be opened or read as a whole, empty when it has no root element.
std::optional<std::vector<std::string>> ReadList(const std::string& path, const ListFormat& format)
{
    const std::optional<std::string> text = ReadUserFile(path, format.maxBytes);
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
    const std::optional<std::string> text = ReadUserFile(GetConfigFilePath(), gConfigFileMaxBytes);
    if (!text)
    {
        return;
    }
    try
    {
        Configuration working = GetConfiguration();
        std::unique_ptr<XmlReader> reader = OpenOptions(*text);
        for (const OptionKey& key : gOptionKeys)
        {
            if (reader == nullptr || !reader->ElementExists(key.name))
            {
                continue;
            }
            try
            {
                ReadOption(*reader, key, working);
            }
            catch (const QuillmereException&)
            {
                // One value that does not read costs the player that setting alone. A reader that has thrown is
                // not used again: the next keys are read through a new one.
                ResetOption(key, working);
                reader = OpenOptions(*text);
            }
        }
        SetConfiguration(working);
    }
    catch (const QuillmereException&)
    {
        // A file that does not parse changes nothing.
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
