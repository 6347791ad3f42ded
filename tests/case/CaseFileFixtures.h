// A small "case.xml" holding every element the Case reads, with its children replaceable one by one, and a fixture
// that writes it into a case archive with the per-user folders in a temporary folder.
#pragma once

#include "case/Case.h"
#include "foundation/ResourceLoader.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"

#include "ArchiveFixtures.h"
#include "CaseContentFakes.h"
#include "TestSupport.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace casefakes
{

struct CaseElement
{
    std::string name;
    std::string body;
};

// Two locations in one area, a conversation, two evidence items, a field cutscene, a partner and a video, read
// through the content stand-ins.
inline std::vector<CaseElement> SmallCaseElements()
{
    return {
        {"AnimationManager",
         "<AnimationManager><AnimationByIdHashMap /><VideoByIdHashMap><Entry><Id>Rain</Id><Video><Id>Rain</Id>"
         "<ShouldLoop>true</ShouldLoop><VideoRelativeFilePath>video/Rain.mov</VideoRelativeFilePath><Width>64</Width>"
         "<Height>48</Height><Frame><MsDuration>100</MsDuration></Frame></Video></Entry></VideoByIdHashMap>"
         "</AnimationManager>"},
        {"AudioManager",
         "<AudioManager><BgmIdToFilePathDictionary /><SfxIdToFilePathDictionary /><FootstepSoundIdListByTexture />"
         "</AudioManager>"},
        {"Content",
         "<Content><ConversationByIdHashMap><Entry><Id>Chat</Id><Conversation><Name>Chat</Name><IsEnabled>true"
         "</IsEnabled></Conversation></Entry><Entry><Id>Quarrel</Id><Confrontation><Name>Quarrel</Name>"
         "</Confrontation></Entry></ConversationByIdHashMap><EncounterByIdHashMap /><LocationByIdHashMap><Entry><Id>"
         "Street</Id><Location><Name>Street</Name><HiddenForegroundElementList><Entry><Name>Coin</Name></Entry>"
         "<Entry><Name>Button</Name></Entry></HiddenForegroundElementList></Location></Entry><Entry><Id>Alley</Id>"
         "<Location><Name>Alley</Name></Location></Entry></LocationByIdHashMap><AreaByIdHashMap><Entry><Id>Town</Id>"
         "<Area><Name>Town</Name></Area></Entry></AreaByIdHashMap><InitialAreaId>Town</InitialAreaId>"
         "<InitialLocationId>Street</InitialLocationId></Content>"},
        {"DialogCharacterManager", "<DialogCharacterManager><CharacterByIdHashMap /></DialogCharacterManager>"},
        {"DialogCutsceneManager",
         "<DialogCutsceneManager><IdToAnimationHashMap /><IdToElementHashMap /></DialogCutsceneManager>"},
        {"EvidenceManager",
         "<EvidenceManager><IdToItemDictionary><Entry><Id>Letter</Id><Evidence><SmallSpriteId /><LargeSpriteId />"
         "<Name>Letter</Name><Description /><IsProfile>false</IsProfile><IsEnabled>true</IsEnabled><IsHidden>false"
         "</IsHidden></Evidence></Entry><Entry><Id>Key</Id><Evidence><SmallSpriteId /><LargeSpriteId /><Name>Key"
         "</Name><Description /><IsProfile>false</IsProfile><IsEnabled>false</IsEnabled><IsHidden>false</IsHidden>"
         "</Evidence></Entry></IdToItemDictionary><IdPairToCombinationConversationDictionary /><IdList><Entry><Id>"
         "Letter</Id></Entry><Entry><Id>Key</Id></Entry></IdList><WrongCombinationConversation><Conversation />"
         "</WrongCombinationConversation></EvidenceManager>"},
        {"FieldCharacterManager",
         "<FieldCharacterManager><CharacterByIdDictionary><Entry><Id>Inspector</Id><FieldCharacter><Name>Inspector"
         "</Name></FieldCharacter></Entry></CharacterByIdDictionary><PlayerCharacterId>Inspector</PlayerCharacterId>"
         "</FieldCharacterManager>"},
        {"FieldCutsceneManager",
         "<FieldCutsceneManager><IdToCutsceneHashMap><Entry><Id>Arrival</Id><FieldCutscene><Name>Arrival</Name>"
         "<IsEnabled>true</IsEnabled></FieldCutscene></Entry></IdToCutsceneHashMap></FieldCutsceneManager>"},
        {"FlagManager", "<FlagManager />"},
        {"PartnerManager",
         "<PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren</Name>"
         "<PartnerConversations /></Partner></Entry></PartnerByIdHashMap></PartnerManager>"},
        {"SpriteManager", "<SpriteManager><SpriteByIdHashMap /><SpriteSheetIdToFilePathHashMap /></SpriteManager>"},
        {"ParentLocationListsBySpriteSheetId",
         "<ParentLocationListsBySpriteSheetId><Entry><SpriteSheetId>Lamp</SpriteSheetId><LocationList><Entry>"
         "<LocationId>Street</LocationId></Entry></LocationList></Entry></ParentLocationListsBySpriteSheetId>"},
        {"ParentLocationListsByVideoId",
         "<ParentLocationListsByVideoId><Entry><VideoId>Rain</VideoId><LocationList><Entry><LocationId>Alley"
         "</LocationId></Entry></LocationList></Entry></ParentLocationListsByVideoId>"},
    };
}

inline std::string CaseXml(const std::vector<CaseElement>& elements)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Case>";
    for (const CaseElement& element : elements)
    {
        xml += element.body;
    }
    return xml + "</Case>";
}

// The elements without the named ones.
inline std::vector<CaseElement> Without(std::vector<CaseElement> elements, const std::vector<std::string>& names)
{
    std::erase_if(elements, [&](const CaseElement& element) {
        return std::find(names.begin(), names.end(), element.name) != names.end();
    });
    return elements;
}

// The elements with the named one's text changed: every `from` replaced by `to`.
inline std::vector<CaseElement> Edited(std::vector<CaseElement> elements, const std::string& name,
                                       const std::string& from, const std::string& to)
{
    for (CaseElement& element : elements)
    {
        if (element.name == name)
        {
            const std::size_t at = element.body.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
            {
                element.body.replace(at, from.size(), to);
            }
        }
    }
    return elements;
}

// Runs the work on an SDL thread of that name and waits for it, as the game screen's threads run (SDL frees what
// it keeps per thread, its error text among it, only for threads it made).
inline void RunOnSdlThread(const char* name, std::function<void()> work)
{
    SDL_Thread* thread = SDL_CreateThread(
        [](void* data) {
            (*static_cast<std::function<void()>*>(data))();
            return 0;
        },
        name, &work);
    ASSERT_NE(thread, nullptr) << SDL_GetError();
    SDL_WaitThread(thread, nullptr);
}

// For its life the per-user folder and the seen-dialog lists are a temporary folder; on leaving, the seen and
// completed lists read into memory are emptied so the next test starts without them, and the paths are put back.
class PerUserFolder
{
public:
    PerUserFolder() : savedUserPath(gUserAppDataPath), savedSeenPath(gDialogSeenListsPath)
    {
        gUserAppDataPath = folder.PathWithSlash();
        gDialogSeenListsPath = folder.PathWithSlash() + "DialogSeenLists/";
        std::filesystem::create_directories(gDialogSeenListsPath);
    }
    ~PerUserFolder()
    {
        gCompletedCaseUuids.clear();
        gDialogsSeenList.clear();
        gUserAppDataPath = savedUserPath;
        gDialogSeenListsPath = savedSeenPath;
    }
    PerUserFolder(const PerUserFolder&) = delete;
    PerUserFolder& operator=(const PerUserFolder&) = delete;

    const std::filesystem::path& Path() const { return folder.Path(); }

private:
    testsupport::TemporaryFolder folder;
    std::string savedUserPath;
    std::string savedSeenPath;
};

// Saves and seen-dialog lists go into a folder of the test's own; case archives are written there too and closed
// after the test.
class CaseFileTest : public CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        savedSavesPath = gSavesPath;
        savedDialogSeenListsPath = gDialogSeenListsPath;
        savedPathSeparator = gPathSeparator;
        gPathSeparator = "/";
        gSavesPath = folder.PathWithSlash() + "Saves/";
        gDialogSeenListsPath = folder.PathWithSlash() + "DialogSeenLists/";
    }

    void TearDown() override
    {
        ResourceLoader::GetInstance()->UnloadCase();
        CaseDataTest::TearDown();
        gSavesPath = savedSavesPath;
        gDialogSeenListsPath = savedDialogSeenListsPath;
        gPathSeparator = savedPathSeparator;
    }

    // A case archive named after the UUID it stands for, holding the text as "case.xml".
    std::string WriteCaseArchive(const std::string& caseXml, const std::string& name = "CASE-UUID")
    {
        const std::string path = folder.PathWithSlash() + name + ".qmrcase";
        testsupport::WriteZipArchive(path, {{"case.xml", caseXml}});
        return path;
    }

    testsupport::TemporaryFolder folder;
    std::string savedSavesPath;
    std::string savedDialogSeenListsPath;
    std::string savedPathSeparator;
};

}
