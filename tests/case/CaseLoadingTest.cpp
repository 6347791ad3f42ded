// Loading "case.xml" into the Case on the case-loading thread: the stages, the parsing event, failures that leave
// the program running, the instances that go back to the main thread, and play through the area.
#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/AudioPlayer.h"
#include "foundation/EventListeners.h"
#include "foundation/EventProviders.h"

#include "ArchiveFixtures.h"
#include "CaseFileFixtures.h"
#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using casefakes::CaseElement;
using casefakes::CaseXml;
using casefakes::Edited;
using casefakes::FakeArea;
using casefakes::SmallCaseElements;
using casefakes::Without;

// Hears the parsing event and notes what the loading thread had done by then.
class ParsingListener : public CaseParsingEventListener
{
public:
    // The listener is registered for exactly its own lifetime. The destructor must remove it,
    // since the provider holds a plain pointer to an object on the test's stack.
    ParsingListener() { EventProviders::CaseParsingEventListeners.Add(this); }
    ~ParsingListener() { EventProviders::CaseParsingEventListeners.Remove(this); }

    // Runs on the loading thread, in the middle of the load, and writes the fields without a lock.
    // Tests read them only after RunOnSdlThread has waited for that thread, which orders the
    // writes before the reads.
    void OnCaseParsingComplete(std::string fileName) override
    {
        Case* loaded = Case::GetInstance();
        fileNames.push_back(fileName);
        threadId = std::this_thread::get_id();
        // Recorded at this moment and not looked up later, because the test wants to know whether
        // the case already counted as loaded when the event was raised.
        wasLoaded = loaded->IsLoaded();
        stageThen = loaded->GetLoadStage();
    }

    std::vector<std::string> fileNames;
    std::thread::id threadId;
    bool wasLoaded = false;
    std::string stageThen;
};

class CaseLoadingTest : public casefakes::CaseFileTest
{
protected:
    // Loads the archive on a thread of its own, as the game screen does, and returns what that thread got.
    CaseResult LoadOnThread(const std::string& archivePath)
    {
        // The thread writes into this local by reference, which works because RunOnSdlThread does
        // not return before the thread has ended.
        CaseResult result;
        casefakes::RunOnSdlThread("LoadCaseThread", [&] {
            loadingThreadId = std::this_thread::get_id();
            result = Case::LoadCaseOnLoadingThread(archivePath);
        });
        return result;
    }

    // Each call writes the archive under the same default name, CASE-UUID, so a second load in a
    // test reads from the same path as the first.
    CaseResult LoadOnThread(const std::vector<CaseElement>& elements)
    {
        return LoadOnThread(WriteCaseArchive(CaseXml(elements)));
    }

    // Set inside the thread by each load, so a test can compare it with the thread on which an
    // event arrived.
    std::thread::id loadingThreadId;
};

// What a loaded case holds, as text: the managers' saved state, the initial ids and the parent lists.
std::string StateOf(Case& loaded)
{
    // The managers are written in a fixed order, whatever order the file had, so two texts differ
    // only if the loaded data does.
    std::string state = casefakes::SaveText([&](XmlWriter& writer) {
        loaded.GetContentManager()->SaveToSaveFile(writer);
        loaded.GetEvidenceManager()->SaveToSaveFile(writer);
        loaded.GetFieldCutsceneManager()->SaveToSaveFile(writer);
        loaded.GetFlagManager()->SaveToSaveFile(writer);
        loaded.GetPartnerManager()->SaveToSaveFile(writer);
    });
    state += " " + loaded.GetContentManager()->GetInitialAreaId() + " " +
             loaded.GetContentManager()->GetInitialLocationId();
    for (const std::string& id : loaded.GetParentLocationListForSpriteSheetId("Lamp"))
    {
        state += " Lamp:" + id;
    }
    for (const std::string& id : loaded.GetParentLocationListForVideoId("Rain"))
    {
        state += " Rain:" + id;
    }
    // The video itself is not written out; the text only tells whether it could be found by its
    // id.
    state += loaded.GetAnimationManager()->GetVideoFromId("Rain") != nullptr ? " video" : " no video";
    return state;
}

TEST_F(CaseLoadingTest, AGoodCaseRaisesTheParsingEventOnceOnTheLoadingThreadAfterItCountsAsLoaded)
{
    ParsingListener listener;
    const CaseResult result = LoadOnThread(SmallCaseElements());
    ASSERT_TRUE(result.succeeded) << result.message;

    // Comparing the whole list checks the count too: an event raised twice would leave two
    // entries, and none would leave it empty.
    EXPECT_EQ(listener.fileNames, std::vector<std::string>{"case.xml"});
    EXPECT_EQ(listener.threadId, loadingThreadId);
    EXPECT_TRUE(listener.wasLoaded);
    // The stage text is not cleared when loading ends. It stays at the last stage, both during the
    // event and afterwards.
    EXPECT_EQ(listener.stageThen, "sprite sheets");

    Case* loaded = Case::GetInstance();
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_EQ(loaded->GetLoadStage(), "sprite sheets");
    EXPECT_EQ(loaded->GetCaseFilePath(), folder.PathWithSlash() + "CASE-UUID.qmrcase");
    // The case XML holds no UUID. It comes from the archive's file name without the extension, so
    // "CASE-UUID.qmrcase" gives "CASE-UUID".
    EXPECT_EQ(loaded->GetCaseUuid(), "CASE-UUID");
    // Loading fills the managers but enters nothing. There is no current area until Reset chooses
    // the initial one.
    EXPECT_EQ(loaded->GetCurrentArea(), nullptr);
    EXPECT_NE(loaded->GetContentManager()->GetAreaFromId("Town"), nullptr);
}

TEST_F(CaseLoadingTest, TheStagesRunInTheirOrderEachNamingTheManagersItReads)
{
    // Audio on, so that the audio stage reads its element.
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());

    // Row n lists the elements read in Case::LoadStages[n], in reading order. A stage added,
    // removed or moved in the Case needs the same change here.
    const std::vector<std::vector<std::string>> elementsByStage = {
        {"AnimationManager"},
        {"AudioManager"},
        {"Content"},
        {"DialogCharacterManager", "DialogCutsceneManager"},
        {"EvidenceManager"},
        {"FieldCharacterManager", "FieldCutsceneManager"},
        {"FlagManager"},
        {"PartnerManager"},
        {"SpriteManager", "ParentLocationListsBySpriteSheetId", "ParentLocationListsByVideoId"},
    };
    // The loop below indexes LoadStages by row, so a difference in length has to stop the test
    // before that.
    ASSERT_EQ(elementsByStage.size(), std::size(Case::LoadStages));

    struct StageCase
    {
        std::vector<std::string> missing;
        std::string stage;
    };
    std::vector<StageCase> cases;
    // Without the elements of a stage and of every later stage, the load stops at that stage: no later stage ran
    // first.
    for (std::size_t stage = 0; stage < elementsByStage.size(); ++stage)
    {
        // For stage 7 this collects PartnerManager and the three elements of stage 8, four in all,
        // and the load must stop in stage 7 naming PartnerManager. Had stage 8 run earlier, the
        // message would name SpriteManager instead.
        std::vector<std::string> missing;
        for (std::size_t later = stage; later < elementsByStage.size(); ++later)
        {
            missing.insert(missing.end(), elementsByStage[later].begin(), elementsByStage[later].end());
        }
        cases.push_back({missing, Case::LoadStages[stage]});
    }
    // The second reader of a stage runs within that stage, and so do the parent lists.
    cases.push_back({{"DialogCutsceneManager"}, "dialog resources"});
    cases.push_back({{"FieldCutsceneManager"}, "field resources"});
    cases.push_back({{"ParentLocationListsByVideoId"}, "sprite sheets"});

    ParsingListener listener;
    for (const StageCase& c : cases)
    {
        SCOPED_TRACE(c.missing.front() + ", " + std::to_string(c.missing.size()) + " missing");
        const CaseResult result = LoadOnThread(Without(SmallCaseElements(), c.missing));
        EXPECT_FALSE(result.succeeded);
        // Several elements may be missing, but the message names the first of them, because the
        // load ends at the first element it cannot find.
        EXPECT_EQ(result.message, "Element not found. \"" + c.missing.front() + "\" in Case.");
        EXPECT_EQ(result.stage, c.stage);
        // A failed load leaves its instance for this thread to delete. After that GetInstance has
        // to give an empty case, so that no row sees what the row before it had read.
        Case::DeleteRetiredInstances();
        EXPECT_FALSE(Case::GetInstance()->IsLoaded());
    }
    // One listener stayed registered through all twelve failed loads, nine from the loop and three
    // added after it, and heard nothing.
    EXPECT_TRUE(listener.fileNames.empty());
    AudioPlayer::Quit();
    AudioPlayer::SetEnabled(false);
}

TEST_F(CaseLoadingTest, AMissingFlagManagerFailsAtTheFlagsStageAndTheNextCaseStillLoads)
{
    const CaseResult failed = LoadOnThread(Without(SmallCaseElements(), {"FlagManager"}));
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.message, "Element not found. \"FlagManager\" in Case.");
    EXPECT_EQ(failed.stage, "flags");

    // No instance is left half-built: the next one asked for is empty, and the next load is whole.
    Case::DeleteRetiredInstances();
    // Asking for the instance makes a new empty one, whose stage text is empty since no load has
    // touched it.
    EXPECT_FALSE(Case::GetInstance()->IsLoaded());
    EXPECT_EQ(Case::GetInstance()->GetLoadStage(), "");
    const CaseResult loaded = LoadOnThread(SmallCaseElements());
    EXPECT_TRUE(loaded.succeeded) << loaded.message;
    EXPECT_TRUE(Case::GetInstance()->IsLoaded());
}

TEST_F(CaseLoadingTest, ReorderedChildrenOfTheCaseLoadTheSame)
{
    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    // The text is taken now because the second load replaces the instance it describes.
    const std::string inFileOrder = StateOf(*Case::GetInstance());

    std::vector<CaseElement> reversed = SmallCaseElements();
    // Reversing puts the parent lists first and AnimationManager last, so the load can only
    // succeed by finding the children by name and not by position.
    std::reverse(reversed.begin(), reversed.end());
    const CaseResult result = LoadOnThread(reversed);
    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_EQ(StateOf(*Case::GetInstance()), inFileOrder);
    // Two empty states would compare equal as well. Finding the coin shows that the compared text
    // really holds content from the file.
    EXPECT_NE(inFileOrder.find("<Name>Coin</Name>"), std::string::npos);
}

TEST_F(CaseLoadingTest, MalformedCasesFailWithTheirMessage)
{
    struct MalformedCase
    {
        const char* what;
        std::string caseXml;
        // Only the beginning of the expected message, because the XML reader may add details of
        // its own after it.
        std::string message;
        // Empty for a document that fails before the first stage begins, as with a missing Case
        // element or text that does not parse.
        std::string stage;
    };
    const std::vector<CaseElement> good = SmallCaseElements();
    const MalformedCase cases[] = {
        {"no Case element", "<Other />", "Element not found.", ""},
        {"not XML", "<Case><FlagManager></Case>", "Couldn't load from SDL_RWops input source", ""},
        {"unknown initial area", CaseXml(Edited(good, "Content", "<InitialAreaId>Town", "<InitialAreaId>Village")),
         "The initial area \"Village\" is not in the case.", "case information"},
        {"unknown initial location",
         CaseXml(Edited(good, "Content", "<InitialLocationId>Street", "<InitialLocationId>Pier")),
         "The initial location \"Pier\" is not in the case.", "case information"},
        {"initial location names an area",
         CaseXml(Edited(good, "Content", "<InitialLocationId>Street", "<InitialLocationId>Town")),
         "The initial location \"Town\" is not in the case.", "case information"},
        {"no initial area", CaseXml(Edited(good, "Content", "<InitialAreaId>Town</InitialAreaId>", "")),
         "Element not found.", "case information"},
        {"video width not a number", CaseXml(Edited(good, "AnimationManager", "<Width>64", "<Width>wide")),
         "Could not convert \"wide\" to target type", "animations"},
        {"video width zero", CaseXml(Edited(good, "AnimationManager", "<Width>64", "<Width>0")),
         "The video \"Rain\" has the invalid size 0 by 48.", "animations"},
        {"video height negative", CaseXml(Edited(good, "AnimationManager", "<Height>48", "<Height>-48")),
         "The video \"Rain\" has the invalid size 64 by -48.", "animations"},
        {"video too large", CaseXml(Edited(good, "AnimationManager", "<Height>48", "<Height>100000")),
         "The video \"Rain\" has the invalid size 64 by 100000.", "animations"},
        {"evidence boolean without text",
         CaseXml(Edited(good, "EvidenceManager", "<IsProfile>false</IsProfile>", "<IsProfile />")),
         "Text does not exists in the current element", "evidence"},
        {"field cutscene without its id",
         CaseXml(Edited(good, "FieldCutsceneManager", "<Id>Arrival</Id>", "")), "Element not found.",
         "field resources"},
        {"parent list entry without a sheet id",
         CaseXml(Edited(good, "ParentLocationListsBySpriteSheetId", "<SpriteSheetId>Lamp</SpriteSheetId>", "")),
         "Element not found.", "sprite sheets"},
    };
    // Shared by all rows, so a single event from any malformed case would show in the check after
    // the loop.
    ParsingListener listener;
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CaseResult result = LoadOnThread(WriteCaseArchive(c.caseXml));
        EXPECT_FALSE(result.succeeded);
        // Cuts the actual message to the length of the expected one. "Element not found."
        // therefore also accepts a longer message that goes on to name the element.
        EXPECT_EQ(result.message.substr(0, c.message.size()), c.message) << result.message;
        EXPECT_EQ(result.stage, c.stage);
        Case::DeleteRetiredInstances();
        EXPECT_FALSE(Case::GetInstance()->IsLoaded());
        // Nothing of the failed case is in play.
        Case::GetInstance()->Start();
        // With no current area, Update and Draw have nothing to pass on to and must simply return,
        // as Start must with no area to enter.
        Case::GetInstance()->Update(16);
        Case::GetInstance()->Draw();
        EXPECT_EQ(Case::GetInstance()->GetCurrentArea(), nullptr);
    }
    EXPECT_TRUE(listener.fileNames.empty());
}

TEST_F(CaseLoadingTest, AnArchiveThatCannotBeOpenedOrLacksCaseXmlFails)
{
    // The extension is right but the content is not a zip archive, so the failure comes from
    // opening the file, before any stage is set.
    const std::string notAZip = folder.PathWithSlash() + "NotAZip.qmrcase";
    testsupport::WriteWholeFile(notAZip, "plain text");
    const CaseResult unopened = LoadOnThread(notAZip);
    EXPECT_FALSE(unopened.succeeded);
    EXPECT_EQ(unopened.message, "Couldn't open case file " + notAZip);
    EXPECT_EQ(unopened.stage, "");

    const std::string withoutCaseXml = folder.PathWithSlash() + "Empty.qmrcase";
    testsupport::WriteZipArchive(withoutCaseXml, {{"caseMetadata.xml", "<CaseMetadata />"}});
    const CaseResult missing = LoadOnThread(withoutCaseXml);
    EXPECT_FALSE(missing.succeeded);
    // Only the first line is compared, as the loader may add more below it. Without a line break,
    // find gives npos and substr keeps the whole message.
    EXPECT_EQ(missing.message.substr(0, missing.message.find('\n')), "Couldn't load case.xml");
    Case::DeleteRetiredInstances();
    EXPECT_FALSE(Case::GetInstance()->IsLoaded());
}

TEST_F(CaseLoadingTest, TheReplacedInstanceIsDeletedOnTheMainThreadOnly)
{
    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    Case* first = Case::GetInstance();
    // Emptied after the first load, so the counts below cover only what is destroyed from the
    // second load onwards.
    casefakes::gDestructionLog.clear();

    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    // The first instance has not been deleted yet, so its address cannot have been reused and
    // differing pointers do mean differing objects.
    EXPECT_NE(Case::GetInstance(), first);
    // The first case, its area among its content, still lives for a main thread that may hold it.
    EXPECT_EQ(std::count(casefakes::gDestructionLog.begin(), casefakes::gDestructionLog.end(), "Area Town"), 0);
    // Reading through the old pointer is allowed only up to DeleteRetiredInstances; past that call
    // it dangles.
    EXPECT_EQ(first->GetContentManager()->GetInitialAreaId(), "Town");

    Case::DeleteRetiredInstances();
    // Exactly one: the first case's area is gone, while the second case has an area of the same
    // name that must still be alive.
    EXPECT_EQ(std::count(casefakes::gDestructionLog.begin(), casefakes::gDestructionLog.end(), "Area Town"), 1);
    EXPECT_TRUE(Case::GetInstance()->IsLoaded());
}

// A global, because the clearer is a plain function without arguments and has nowhere else to keep
// its count. The test sets it to zero before use.
int gDialogTableClears = 0;
void CountDialogTableClear()
{
    ++gDialogTableClears;
}

TEST_F(CaseLoadingTest, AReplacedCaseDeletedAfterTheNextLoadLeavesThatCasesDialogTable)
{
    ContentManager::SetDialogTableClearer(&CountDialogTableClear);
    gDialogTableClears = 0;
    Case::GetInstance();  // an empty case, as the loading screen's first look makes one
    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    // One clear for each of the two loads. The instances they replaced still exist here and have
    // added nothing.
    EXPECT_EQ(gDialogTableClears, 2);

    // The empty case and the first loaded one go now, on the main thread: the table is the second case's.
    Case::DeleteRetiredInstances();
    // Deleting the two retired instances must not add to the count. A clear at this point would
    // empty the table that the current case is using.
    EXPECT_EQ(gDialogTableClears, 2);
    Case::DeleteInstance();
    // The current case does own the table, so its deletion clears it: two loads, no clear for the
    // retired ones, and one now make three.
    EXPECT_EQ(gDialogTableClears, 3);
    // The clearer outlives the test unless it is taken out, and later tests would then go on
    // counting here.
    ContentManager::SetDialogTableClearer(nullptr);
}

// Loading the same case again (a save of it loaded once it was quit) replaces the instance, and the old one is deleted
// only after the new one has loaded: the clips and sounds of the same ids are the new case's and stay for it.
TEST_F(CaseLoadingTest, ACaseLoadedAgainKeepsItsVoiceClipsAndSoundsWhenTheOldInstanceIsDeletedAfterIt)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    // The voice clip's id is also its path in the archive without the extension: "voice/Objection"
    // is stored as "voice/Objection.ogg". The sound differs, as its id "Knock" is mapped to the
    // path "sfx/Knock".
    std::vector<CaseElement> elements = Edited(
        SmallCaseElements(), "DialogCharacterManager", "<CharacterByIdHashMap />",
        "<CharacterByIdHashMap><Entry><Id>Witness</Id><DialogCharacter><Name>Witness</Name><DefaultEmotionId>Calm"
        "</DefaultEmotionId><CharacterEmotionBaseSpriteIds /><CharacterEmotionEyeSpriteIds />"
        "<CharacterEmotionMouthSpriteIds /><CharacterEmotionForegroundLayerIds /><CharacterOneTimeEmotions />"
        "<InterjectionSoundId>voice/Objection</InterjectionSoundId></DialogCharacter></Entry>"
        "</CharacterByIdHashMap>");
    elements = Edited(elements, "AudioManager", "<SfxIdToFilePathDictionary />",
                      "<SfxIdToFilePathDictionary><Entry><SfxId>Knock</SfxId><FilePath>sfx/Knock</FilePath></Entry>"
                      "</SfxIdToFilePathDictionary>");
    // The same recording serves as clip and as sound, since the test asks only whether each id can
    // be played, not what is heard.
    const std::string clip = testsupport::ReadWholeFile(mediafixtures::Path("long.ogg"));
    const std::string archive = folder.PathWithSlash() + "CASE-UUID.qmrcase";
    testsupport::WriteZipArchive(archive,
                                 {{"case.xml", CaseXml(elements)}, {"voice/Objection.ogg", clip}, {"sfx/Knock.ogg", clip}});

    ASSERT_TRUE(LoadOnThread(archive).succeeded);
    // The second load registers the same ids while the first instance still exists. If deletion
    // released them by id alone, removing the first instance afterwards would take them from the
    // second.
    ASSERT_TRUE(LoadOnThread(archive).succeeded);
    Case::DeleteRetiredInstances();
    EXPECT_TRUE(AudioPlayer::PlayDialog("voice/Objection"));
    EXPECT_TRUE(AudioPlayer::PlaySound("Knock"));
    // The clip is stopped before the case that holds it is deleted.
    AudioPlayer::StopDialog();

    // With the last case that held them, they go.
    Case::DeleteInstance();
    EXPECT_FALSE(AudioPlayer::PlayDialog("voice/Objection"));
    EXPECT_FALSE(AudioPlayer::HasSound("Knock"));
    AudioPlayer::Quit();
}

TEST_F(CaseLoadingTest, ResetAndStartEnterTheInitialLocationAndPlayGoesThroughTheArea)
{
    ASSERT_TRUE(LoadOnThread(SmallCaseElements()).succeeded);
    Case* loaded = Case::GetInstance();
    // The partner, the flag and the finished mark are set so that Reset has something to act on.
    // The flag and the mark must be gone afterwards, while a current partner must still be there.
    loaded->GetPartnerManager()->SetCurrentPartner("Wren");
    loaded->GetFlagManager()->SetFlag("SetBeforeTheReset");
    loaded->SetIsFinished(true);

    loaded->Reset();
    EXPECT_EQ(loaded->GetLoadStage(), "");
    EXPECT_FALSE(loaded->GetIsFinished());
    EXPECT_FALSE(loaded->GetFlagManager()->IsFlagSet("SetBeforeTheReset"));
    EXPECT_NE(loaded->GetPartnerManager()->GetCurrentPartner(), nullptr);
    // The fixture registers the fake readers, so the area made from the case is a FakeArea and the
    // unchecked cast holds. The comparison below also rules out null, because "Town" was loaded.
    auto* town = static_cast<FakeArea*>(loaded->GetCurrentArea());
    ASSERT_EQ(town, loaded->GetContentManager()->GetAreaFromId("Town"));

    loaded->Start();
    EXPECT_EQ(town->currentLocation, loaded->GetContentManager()->GetLocationFromId("Street"));
    // The area is told whether it is entered from a save. A plain Start must say that it is not.
    EXPECT_FALSE(town->isLoadingSave);
    loaded->Update(16);
    loaded->Update(17);
    loaded->Draw();
    // The area adds up the time passed to it: 16 + 17 = 33. A lost or repeated update would change
    // the sum, just as a second draw would change the count below.
    EXPECT_EQ(town->updatedMs, 33);
    EXPECT_EQ(town->drawCount, 1);
}

// The main thread reads the stage text of whatever instance is current every frame while the loading thread
// replaces instances, fails and succeeds; the instances it held stay valid until it deletes them itself.
TEST_F(CaseLoadingTest, ThreadedStageTextReadsWhileCasesLoadAndFail)
{
    // Everything the two threads share. The paths are filled in before the thread starts and only
    // read after that, so only the flag and the counter, which change while both threads run, need
    // to be atomic.
    struct ThreadedLoads
    {
        std::string good;
        std::string bad;
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
    } loads;
    loads.good = WriteCaseArchive(CaseXml(SmallCaseElements()), "Good");
    loads.bad = WriteCaseArchive(CaseXml(Without(SmallCaseElements(), {"FlagManager"})), "Bad");
    SDL_Thread* loading = SDL_CreateThread(
        [](void* data) {
            auto& self = *static_cast<ThreadedLoads*>(data);
            // Even rounds load the good case and odd ones the bad, so 20 rounds must give 10
            // failures. Alternating makes loads follow both a success and a failure.
            for (int round = 0; round < 20; ++round)
            {
                const CaseResult result = Case::LoadCaseOnLoadingThread(round % 2 == 0 ? self.good : self.bad);
                if (!result.succeeded)
                {
                    ++self.failures;
                }
            }
            // Set after the last load has returned, so once the main loop sees it no further
            // instance will be replaced.
            self.done.store(true);
            return 0;
        },
        "LoadCaseThread", &loads);
    ASSERT_NE(loading, nullptr) << SDL_GetError();
    const std::set<std::string> stages(std::begin(Case::LoadStages), std::end(Case::LoadStages));
    std::set<std::string> seen;
    while (!loads.done.load())
    {
        // The instance is fetched anew on each pass and the text kept in a local string. The
        // pointer must not be carried past DeleteRetiredInstances below, which may delete that
        // very instance.
        const std::string stage = Case::GetInstance()->GetLoadStage();
        if (!stage.empty())
        {
            seen.insert(stage);
        }
        Case::DeleteRetiredInstances();
    }
    SDL_WaitThread(loading, nullptr);
    // Catches instances retired between the loop's last pass and the end of the thread.
    Case::DeleteRetiredInstances();
    EXPECT_EQ(loads.failures.load(), 10);
    // Which stages are seen depends on timing, so none is required to appear. What is checked is
    // that each text read is a whole stage name, which a text read while being changed might not
    // be.
    for (const std::string& stage : seen)
    {
        EXPECT_EQ(stages.count(stage), 1u) << stage;
    }
}

}
