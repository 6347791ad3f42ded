// The options, the completed cases and the seen-dialog lists: the per-user files and their in-memory twins.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The seven options together, so that they can be copied and replaced as one. The member defaults are the game's.
struct Configuration
{
    bool enableTutorials = true;
    bool enableHints = true;
    bool enableFullscreen = false;
    bool enableSkippingUnseenDialog = false;
    // Volumes run from 0 to 1.
    double backgroundMusicVolume = 0.2;
    double soundEffectsVolume = 0.67;
    double voiceVolume = 0.5;
};

// The options, read and written directly by their users on the main thread (game initialisation reads them before
// any other thread starts).
extern bool gEnableTutorials;
extern bool gEnableHints;
extern bool gEnableFullscreen;
extern bool gEnableSkippingUnseenDialog;
extern double gBackgroundMusicVolume;
extern double gSoundEffectsVolume;
extern double gVoiceVolume;
// What the options screen restores.
extern const Configuration gDefaultConfiguration;

// Case UUIDs in the order in which the cases were completed; main thread.
extern std::vector<std::string> gCompletedCaseUuids;
// Dialog ids of the case in play, in the order in which they were first seen. No lock: the case-loading thread fills
// it while the main thread leaves it alone, and only the main thread touches it during play.
extern std::vector<std::string> gDialogsSeenList;

// Size bounds of the per-user files, far above any real one (a real "Config.xml" is some 400 bytes; a completed case
// or a seen dialog line takes some 60 bytes of its list): a larger file is refused without being read and treated as
// absent, since reading holds several times a file's size in memory at its peak.
constexpr size_t gConfigFileMaxBytes = 64 * 1024;
constexpr size_t gCompletedCasesFileMaxBytes = 1024 * 1024;
constexpr size_t gDialogSeenListFileMaxBytes = 4 * 1024 * 1024;

// A file that cannot be opened, is not a regular file or is past its bound is treated as absent; one with an XML
// error changes nothing. Every element is optional and unknown ones are ignored. In "Config.xml" a value that does
// not read (an empty boolean, a number that does not convert) falls back to its default alone, the other values
// are kept. Writing rewrites the whole file through the atomic writer and tells whether it reached the disk; what
// memory holds is kept either way.
namespace FileFunctions
{

Configuration GetConfiguration();
// Replaces all seven options at once.
void SetConfiguration(const Configuration& configuration);

// "Config.xml" in the per-user folder. Volumes read from it are clamped to 0..1, since the mixer takes them as
// they stand; a boolean is true only for exactly "true".
bool ConfigFileExists();
void LoadConfigurations();
bool SaveConfigurations();

// "CompletedCases.xml" in the per-user folder. A file without its root element empties the list.
bool CompletedCasesFileExists();
void LoadCompletedCases();
// Exact comparison: letter case counts.
bool IsCaseCompleted(const std::string& caseUuid);
// Appends the UUID and rewrites the file, unless the list already holds it (then nothing is written and the result
// is true).
bool MarkCaseCompleted(std::string caseUuid);

// One list per case in the per-user "DialogSeenLists" folder. Loading always empties the list first, so that dialog
// seen in one case never counts as seen in another: a missing or unreadable file leaves it empty. Runs on the
// case-loading thread.
bool DialogSeenListFileExists(std::string caseUuid);
void LoadDialogSeenList(std::string caseUuid);
bool SaveDialogSeenList(std::string caseUuid);

}
