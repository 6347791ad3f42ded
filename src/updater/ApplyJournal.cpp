// Planning, saving, loading and finishing the apply journal.
#include "updater/ApplyJournal.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"
#include "updater/ScheduledActions.h"
#include "updater/UpdaterFileFunctions.h"

#include <cstdio>
#include <map>
#include <set>

namespace
{

// PassApplyStep reads this without a lock, on whichever thread runs the apply, so it has to be set
// before that thread starts.
ApplyStepHook gApplyStepHook = nullptr;

// The deepest a journal may say an addition made new folders; more means the file was not written by an apply.
constexpr int MaximumNewFolders = 64;

// An empty result means there is nothing further to climb, which ends the loops that walk up the
// folders. "/a/b.txt" gives "/a", while "/a" and "a" both give the empty string, so the root
// itself is never returned.
std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// A symbolic link occupies its name whatever FileExists says of it, for instance when what it
// points to is gone.
bool NameIsTaken(const std::string& path) { return platform::FileExists(path) || platform::IsSymbolicLink(path); }

// What the plan knows of a name: whether a file stands there once the earlier actions are applied.
class PlannedInstall
{
public:
    // The plan's answer outranks the disk, also when it is "no file". After a planned removal the
    // file still stands on disk, but a later addition of the same name must see it as gone.
    bool HasFile(const std::string& path) const
    {
        const auto planned = files.find(path);
        return planned != files.end() ? planned->second : NameIsTaken(path);
    }
    bool HasFolder(const std::string& path) const { return folders.count(path) != 0 || platform::IsDirectory(path); }
    void SetFile(const std::string& path, bool present) { files[path] = present; }
    void AddFolder(const std::string& path) { folders.insert(path); }
    // A set-aside name must be free on disk and not used by an earlier action.
    bool ReserveSetAside(const std::string& path) { return !NameIsTaken(path) && setAsides.insert(path).second; }

private:
    std::map<std::string, bool> files;
    std::set<std::string> folders;
    std::set<std::string> setAsides;
};

// Fills the entry's plan; false when the change can't be applied to the install as planned so far.
bool PlanEntry(JournalEntry& entry, PlannedInstall& install)
{
    // A refusal may leave a reserved name or some folders behind in the install, which does no
    // harm because Plan gives up at the first refused entry.
    const std::string target = entry.GetTargetPath();
    if (!entry.change.HasSafeFilePath() || install.HasFolder(target))
    {
        return false;
    }
    switch (entry.change.action)
    {
    case FileAction::Update:
    case FileAction::Remove:
        // The reservation keeps two actions from setting files aside under one name. Updates of
        // a.dll to 1.2 and then 1.3 use a.dll.pre1.2 and a.dll.pre1.3 and pass. Remove, add,
        // remove of a.dll is refused at the third step, since a.dll.toremove is already reserved.
        if (!install.HasFile(target) || !install.ReserveSetAside(entry.GetSetAsidePath()))
        {
            return false;
        }
        install.SetFile(target, entry.change.action == FileAction::Update);
        return true;
    case FileAction::Add:
        // Decided from the planned state: an addition that follows a removal of the same file
        // replaces nothing and gets no set-aside copy.
        entry.replacesFile = install.HasFile(target);
        if (entry.replacesFile && !install.ReserveSetAside(entry.GetSetAsidePath()))
        {
            return false;
        }
        // Climbs from the target to the first folder that exists or is already planned. With only
        // /app present, adding /app/x/y/f.dll plans /app/x/y and /app/x and counts 2. A second
        // addition to /app/x/y counts 0, so each new folder is charged to the first action that
        // needs it.
        for (std::string folder = ParentOf(target); !folder.empty() && !install.HasFolder(folder);
             folder = ParentOf(folder))
        {
            // A file standing where a folder is needed refuses the change, unless an earlier
            // planned action removes that file.
            if (install.HasFile(folder))
            {
                return false;
            }
            install.AddFolder(folder);
            entry.newFolders++;
        }
        install.SetFile(target, true);
        return true;
    case FileAction::None:
        break;
    }
    return false;
}

// The new folders of an addition, innermost first.
std::vector<std::string> NewFolderPaths(const JournalEntry& entry)
{
    // The order matters to RollBack, which removes empty folders alone: a parent can go only after
    // its child. The test for an empty path ends the walk when a loaded count exceeds the depth of
    // the path.
    std::vector<std::string> folders;
    std::string folder = ParentOf(entry.GetTargetPath());
    for (int i = 0; i < entry.newFolders && !folder.empty(); i++)
    {
        folders.push_back(folder);
        folder = ParentOf(folder);
    }
    return folders;
}

}

std::string JournalEntry::GetTargetPath() const { return change.GetFilePath(); }

std::string JournalEntry::GetSetAsidePath() const
{
    // For a.dll and version 1.2 this is a.dll.pre1.2. The version text becomes part of a file name
    // here, which is why Load refuses one with a slash in it.
    const std::string target = GetTargetPath();
    return change.action == FileAction::Remove ? target + ".toremove" : target + ".pre" + change.versionText;
}

// Works in memory and only looks at the disk, so a refusal leaves the install as it was. The index
// returned counts in the caller's list, and the entries are emptied so that no half plan can be
// saved.
std::optional<size_t> ApplyJournal::Plan(const std::vector<FileChange>& changes, const Version& newest)
{
    state = State::Applying;
    newestVersion = newest;
    entries.clear();
    PlannedInstall install;
    for (size_t i = 0; i < changes.size(); i++)
    {
        JournalEntry entry;
        entry.change = changes[i];
        entry.change.owner = nullptr;
        if (!PlanEntry(entry, install))
        {
            entries.clear();
            return i;
        }
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

// The state in memory changes even when the write fails. Load reads the elements in the order
// written here, so the two must be changed together.
bool ApplyJournal::Save(State newState)
{
    state = newState;
    XmlWriter writer(GetApplyJournalPath());
    writer.StartElement("ApplyJournal");
    writer.WriteTextElement("State", state == State::Placed ? "Placed" : "Applying");
    writer.StartElement("NewestVersion");
    newestVersion.SaveToXml(&writer);
    writer.EndElement();
    writer.StartElement("Entries");
    for (const JournalEntry& entry : entries)
    {
        writer.StartElement("Entry");
        writer.WriteTextElement("FileName", entry.change.fileName);
        writer.WriteTextElement("Location", FileLocationToText(entry.change.location));
        writer.WriteTextElement("Action", FileActionToText(entry.change.action));
        writer.WriteTextElement("VersionText", entry.change.versionText);
        writer.WriteBooleanElement("ReplacesFile", entry.replacesFile);
        writer.WriteIntElement("NewFolders", entry.newFolders);
        writer.EndElement();
    }
    writer.EndElement();
    writer.EndElement();
    return writer.Commit();
}

bool ApplyJournal::Discard()
{
    const std::string path = GetApplyJournalPath();
    // A failed removal still counts as success when nothing stands at the path, so discarding
    // twice is harmless.
    return platform::RemoveFile(path) || !NameIsTaken(path);
}

std::optional<ApplyJournal> ApplyJournal::Load()
{
    const std::string path = GetApplyJournalPath();
    if (!platform::IsRegularFile(path))
    {
        return std::nullopt;
    }
    ApplyJournal journal;
    try
    {
        XmlReader reader(path);
        reader.StartElement("ApplyJournal");
        const std::string stateText = reader.ReadTextElement("State");
        // An unknown state must not pass for Applying: it decides between undoing and completing
        // the update.
        if (stateText != "Applying" && stateText != "Placed")
        {
            throw QuillmereException("Unknown state \"" + stateText + "\"");
        }
        journal.state = stateText == "Placed" ? State::Placed : State::Applying;
        reader.StartElement("NewestVersion");
        journal.newestVersion = Version(&reader);
        reader.EndElement();
        reader.StartElement("Entries");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            JournalEntry entry;
            entry.change.fileName = reader.ReadTextElement("FileName");
            entry.change.location = FileLocationFromText(reader.ReadTextElement("Location"));
            entry.change.action = FileActionFromText(reader.ReadTextElement("Action"));
            entry.change.versionText = reader.ReadTextElement("VersionText");
            entry.replacesFile = reader.ReadBooleanElement("ReplacesFile");
            entry.newFolders = reader.ReadIntElement("NewFolders");
            // These fields steer later renames and removals, so they are checked before an entry
            // is accepted. One bad entry rejects the whole journal, because undoing just some of
            // the actions would leave a mixture of versions.
            if (!entry.change.HasSafeFilePath() || entry.change.action == FileAction::None ||
                entry.newFolders < 0 || entry.newFolders > MaximumNewFolders ||
                entry.change.versionText.find('/') != std::string::npos)
            {
                throw QuillmereException("The entry for \"" + entry.change.fileName + "\" is not an apply's");
            }
            journal.entries.push_back(std::move(entry));
        }
    }
    catch (const QuillmereException& error)
    {
        std::fprintf(stderr, "Discarding the apply journal %s: %s\n", path.c_str(), error.what());
        Discard();
        return std::nullopt;
    }
    return journal;
}

bool ApplyJournal::RollBack() const
{
    bool undone = true;
    // Going backwards brings a file changed twice through its states in reverse: the copy set
    // aside by 1.3 returns first, then the one set aside by 1.2. The journal doesn't record how
    // far the apply got, so the undo functions are also called for actions that never ran.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        const std::string target = entry->GetTargetPath();
        switch (entry->change.action)
        {
        case FileAction::Update:
            // The undo call stands before "&& undone", so it still runs after an earlier one has
            // failed. Swapping the two would skip the remaining undos.
            undone = UndoUpdate(target, entry->GetSetAsidePath()) && undone;
            break;
        case FileAction::Add:
            undone = UndoAdd(target, entry->GetSetAsidePath(), entry->replacesFile) && undone;
            // Only folders that are empty again go.
            for (const std::string& folder : NewFolderPaths(*entry))
            {
                platform::RemoveEmptyFolder(folder);
            }
            break;
        case FileAction::Remove:
            undone = UndoRemove(target, entry->GetSetAsidePath()) && undone;
            break;
        case FileAction::None:
            break;
        }
    }
    return undone && Discard();
}

bool ApplyJournal::RollForward() const
{
    // The version goes first: once the set-aside copies are gone, nothing could roll back, so a crash in between
    // must still find the journal and the new version together.
    if (!FileFunctions::SaveVersion(newestVersion))
    {
        return false;
    }
    PassApplyStep();
    bool removed = true;
    for (const JournalEntry& entry : entries)
    {
        // An addition that replaced nothing set nothing aside, so no name is passed on for
        // removal.
        const bool ownsSetAside = entry.change.action != FileAction::Add || entry.replacesFile;
        removed = RemoveSetAside(entry.GetTargetPath(), ownsSetAside ? entry.GetSetAsidePath() : std::string()) &&
                  removed;
    }
    if (!removed || !Discard())
    {
        return false;
    }
    PassApplyStep();
    return true;
}

std::string GetApplyJournalPath() { return FileFunctions::GetCommonAppDataPath() + "update-journal.xml"; }

std::string GetStagingFolderPrefix() { return FileFunctions::GetTempFolderPath() + "quillmere-update-"; }

void FinishInterruptedApply()
{
    // The journal and the version file are written through a temporary file of six random characters beside them.
    platform::RemoveLeftoverFiles(GetApplyJournalPath() + ".", 6);
    platform::RemoveLeftoverFiles(FileFunctions::GetVersionFilePath() + ".", 6);
    platform::RemoveStalePrivateFolders(GetStagingFolderPrefix());
    const std::optional<ApplyJournal> journal = ApplyJournal::Load();
    if (!journal)
    {
        return;
    }
    // Applying undoes everything, even if just one action ran. Placed must never roll back,
    // because an earlier attempt may already have removed some of the set-aside copies.
    const bool finished = journal->GetState() == ApplyJournal::State::Placed ? journal->RollForward()
                                                                             : journal->RollBack();
    if (!finished)
    {
        std::fprintf(stderr, "The interrupted update could not be finished yet; the next start tries again.\n");
    }
}

void SetApplyStepHook(ApplyStepHook hook) { gApplyStepHook = hook; }

void PassApplyStep()
{
    if (gApplyStepHook != nullptr)
    {
        gApplyStepHook();
    }
}
