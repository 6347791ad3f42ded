// The Case instance, its parent-location lists and the dialog-state snapshot of its managers.
#include "case/Case.h"

#include "case/EvidenceManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/QuillmereException.h"

#include "CaseSpriteFixtures.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using casefakes::ReaderOn;
using CaseTest = casefakes::CaseDataTest;
using CaseSpriteGateTest = casefakes::CaseSpritesTest;

// The instance is made on first request and then shared. A fresh one has no partner and no
// evidence, and an unknown sheet id gives an empty list instead of an error.
TEST_F(CaseTest, GetInstanceCreatesOneEmptyCaseUntilItIsDeleted)
{
    Case* first = Case::GetInstance();
    EXPECT_EQ(Case::GetInstance(), first);
    EXPECT_EQ(first->GetPartnerManager()->GetCurrentPartner(), nullptr);
    EXPECT_EQ(first->GetEvidenceManager()->GetHeldCount(), 0);
    EXPECT_TRUE(first->GetEvidenceManager()->GetIdList().empty());
    EXPECT_TRUE(first->GetParentLocationListForSpriteSheetId("Any").empty());

    // The flag marks this particular instance. After the deletion the old pointer dangles, and a
    // new Case could land at the same address, so the test looks for the missing flag and does not
    // compare pointers.
    first->GetFlagManager()->SetFlag("KeptWhileTheCaseLives");
    EXPECT_TRUE(Case::GetInstance()->GetFlagManager()->IsFlagSet("KeptWhileTheCaseLives"));
    Case::DeleteInstance();
    EXPECT_FALSE(Case::GetInstance()->GetFlagManager()->IsFlagSet("KeptWhileTheCaseLives"));
}

// Lamp has two entries, one with Street and Alley, the other with Street and Square. The second is
// appended to the first and the repeated Street is kept, which gives four locations.
TEST_F(CaseTest, ParentLocationListsCollectEveryEntryOfAnIdInFileOrder)
{
    Case* currentCase = Case::GetInstance();
    // The video list stands before the sheet list here, while the sprite fixture writes them the
    // other way round, so loading must not depend on which comes first.
    auto reader = ReaderOn(
        "<Case><ParentLocationListsByVideoId><Entry><VideoId>Rain</VideoId><LocationList><Entry>"
        "<LocationId>Street</LocationId></Entry></LocationList></Entry></ParentLocationListsByVideoId>"
        "<ParentLocationListsBySpriteSheetId>"
        "<Entry><SpriteSheetId>Lamp</SpriteSheetId><LocationList><Entry><LocationId>Street</LocationId></Entry>"
        "<Entry><LocationId>Alley</LocationId></Entry></LocationList></Entry>"
        "<Entry><SpriteSheetId>Portraits</SpriteSheetId><LocationList><Entry><LocationId>CommonFiles</LocationId>"
        "</Entry></LocationList></Entry>"
        "<Entry><SpriteSheetId>Lamp</SpriteSheetId><LocationList><Entry><LocationId>Street</LocationId></Entry>"
        "<Entry><LocationId>Square</LocationId></Entry></LocationList></Entry>"
        "<Entry><SpriteSheetId>Empty</SpriteSheetId><LocationList /></Entry>"
        "</ParentLocationListsBySpriteSheetId></Case>",
        "Case");
    currentCase->LoadParentLocationListsFromXml(*reader);
    using Ids = std::vector<std::string>;
    EXPECT_EQ(currentCase->GetParentLocationListForSpriteSheetId("Lamp"), (Ids{"Street", "Alley", "Street", "Square"}));
    EXPECT_EQ(currentCase->GetParentLocationListForSpriteSheetId("Portraits"), (Ids{"CommonFiles"}));
    EXPECT_EQ(currentCase->GetParentLocationListForSpriteSheetId("Empty"), Ids{});
    // Sheet ids and video ids are looked up separately: Rain is known only as a video and Lamp
    // only as a sheet, so asking for either in the other list gives nothing.
    EXPECT_EQ(currentCase->GetParentLocationListForSpriteSheetId("Rain"), Ids{});
    EXPECT_EQ(currentCase->GetParentLocationListForVideoId("Rain"), (Ids{"Street"}));
    EXPECT_EQ(currentCase->GetParentLocationListForVideoId("Lamp"), Ids{});
}

// The sheet list is present but empty, and the video list is absent. An empty list is acceptable,
// as the Empty entry above shows for a single id, so it is the missing element that must throw.
TEST_F(CaseTest, ParentLocationListsAreRequired)
{
    auto reader = ReaderOn("<Case><ParentLocationListsBySpriteSheetId /></Case>", "Case");
    EXPECT_THROW(Case::GetInstance()->LoadParentLocationListsFromXml(*reader), QuillmereException);
}

TEST_F(CaseTest, DialogStateSnapshotCoversEvidenceFlagsAndPartner)
{
    Case* currentCase = Case::GetInstance();
    // Letter starts disabled and the list of held ids is empty, so the state before the snapshot
    // is known. The evidence and partner managers both read from this one document.
    auto evidence = ReaderOn(
        "<Case><EvidenceManager><IdToItemDictionary><Entry><Id>Letter</Id><Evidence><SmallSpriteId />"
        "<LargeSpriteId /><Name /><Description /><IsProfile>false</IsProfile><IsEnabled>false</IsEnabled>"
        "<IsHidden>false</IsHidden></Evidence></Entry></IdToItemDictionary><IdPairToCombinationConversationDictionary />"
        "<IdList /><WrongCombinationConversation><Conversation /></WrongCombinationConversation></EvidenceManager>"
        "<PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren</Name>"
        "<PartnerConversations /></Partner></Entry></PartnerByIdHashMap></PartnerManager></Case>",
        "Case");
    currentCase->GetEvidenceManager()->LoadFromXml(*evidence);
    currentCase->GetPartnerManager()->LoadFromXml(*evidence);

    currentCase->GetFlagManager()->SetFlag("BeforeTheConfrontation");
    // The snapshot holds a disabled letter, a set flag and no partner. The next three calls turn
    // each of these round, so a manager left out of the restore would fail its own check below.
    currentCase->SaveDialogState();
    currentCase->GetEvidenceManager()->EnableEvidence("Letter");
    currentCase->GetFlagManager()->ClearFlag("BeforeTheConfrontation");
    currentCase->GetPartnerManager()->SetCurrentPartner("Wren");

    currentCase->RestoreDialogState();
    EXPECT_FALSE(currentCase->GetEvidenceManager()->IsEvidenceEnabled("Letter"));
    EXPECT_EQ(currentCase->GetEvidenceManager()->GetHeldCount(), 0);
    EXPECT_TRUE(currentCase->GetFlagManager()->IsFlagSet("BeforeTheConfrontation"));
    // Having no partner is a state of its own that must be restored, not skipped because there was
    // nothing to save.
    EXPECT_EQ(currentCase->GetPartnerManager()->GetCurrentPartner(), nullptr);
}

// Follows one waiting load through its stages: queued, released, run, and finally acknowledged by
// ClearSpritesRequested. The portrait belongs to the case but not to the street corner, so it
// shows whether case sprites are being held back.
TEST_F(CaseSpriteGateTest, WaitingForALocationsSpritesHidesCaseSpritesUntilTheyAreIn)
{
    Case* currentCase = Case::GetInstance();
    EXPECT_FALSE(currentCase->IsLoadingSprites());
    Sprite* portrait = currentCase->GetSpriteManager()->GetSpriteFromId("Portrait");
    // The portrait's sheet is made ready first. Otherwise the null image expected further down
    // could simply mean that it had never been loaded.
    currentCase->GetSpriteManager()->LoadImageFromFilePath("Portraits");
    RunStepsAndTextures();
    ASSERT_NE(portrait->GetSpriteSheetImage(), nullptr);

    testing::internal::CaptureStdout();
    // Passing true asks play to wait. The call also writes a line to standard output, which is
    // captured so that its exact text can be checked.
    currentCase->LoadSpritesForLocation("StreetCorner", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading sprites for location \"StreetCorner\".\n");
    EXPECT_TRUE(currentCase->AreSpritesQueued());
    EXPECT_TRUE(currentCase->IsLoadingSprites());
    EXPECT_EQ(portrait->GetSpriteSheetImage(), nullptr);
    // Nothing runs before the steps are released.
    ResourceLoader* loader = ResourceLoader::GetInstance();
    EXPECT_FALSE(loader->HasReadySteps());

    // Releases the queued steps. The sprites stop counting as queued, but loading is still in
    // progress.
    currentCase->StartLoadingSprites();
    EXPECT_FALSE(currentCase->AreSpritesQueued());
    EXPECT_TRUE(loader->HasReadySteps());
    RunStepsAndTextures();
    // Finishing the steps and textures does not end the wait by itself; ClearSpritesRequested must
    // be called as well. Only then does the same portrait pointer give its sheet again.
    EXPECT_TRUE(currentCase->IsLoadingSprites());
    currentCase->ClearSpritesRequested();
    EXPECT_FALSE(currentCase->IsLoadingSprites());
    EXPECT_NE(portrait->GetSpriteSheetImage(), nullptr);
    EXPECT_TRUE(IsSheetReady("Street"));
    EXPECT_TRUE(Case::GetInstance()->GetAnimationManager()->GetVideoFromId("Rain")->IsLoaded());
}

TEST_F(CaseSpriteGateTest, WithoutWaitingPlayGoesOnWhileTheStepsRun)
{
    Case* currentCase = Case::GetInstance();
    testing::internal::CaptureStdout();
    currentCase->LoadSpritesForLocation("Alley", false);
    // The captured text is dropped; the capture only keeps the log line out of the test's output.
    testing::internal::GetCapturedStdout();
    currentCase->StartLoadingSprites();
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // Runs the steps alone. RunStepsAndTextures would finish the textures too, and the state in
    // between, with the sheet loaded but its texture not yet made, could not be observed.
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    // The alley's sheet waits for its texture, and still the case's sprites are not held back.
    EXPECT_TRUE(loader->HasImagesToFinish());
    EXPECT_FALSE(currentCase->IsLoadingSprites());
    // No steps are left by now, so this call only makes the waiting texture.
    RunStepsAndTextures();
    EXPECT_TRUE(IsSheetReady("Alley"));
}

// Eight threads are held at a gate and released together, so that their first calls to GetInstance
// overlap as much as possible.
TEST(CaseThreadedTest, ThreadsAskingAtOnceShareOneInstance)
{
    // An instance left by an earlier test would mean that no thread had to create one.
    Case::DeleteInstance();
    // SDL threads, as the game's case threads are: SDL frees what it keeps for a thread (its error text, set here by
    // the audio layer, which has no open device) only when a thread of its own ends.
    struct Asker
    {
        // A pointer, because an atomic cannot be copied and the vector is filled with copies of
        // one Asker.
        std::atomic<bool>* go;
        // Written only by the thread that owns this Asker, and read by the test after that thread
        // has been waited for, so it needs no atomic.
        Case* seen = nullptr;
    };
    std::atomic<bool> go{false};
    // Sized once and never grown, since each thread holds a pointer to its element.
    std::vector<Asker> askers(8, Asker{&go});
    std::vector<SDL_Thread*> threads;
    for (Asker& asker : askers)
    {
        threads.push_back(SDL_CreateThread(
            [](void* data) {
                auto* self = static_cast<Asker*>(data);
                while (!self->go->load())
                {
                    std::this_thread::yield();
                }
                self->seen = Case::GetInstance();
                return 0;
            },
            "CaseAsker", &asker));
        ASSERT_NE(threads.back(), nullptr) << SDL_GetError();
    }
    // Opened only after all the threads have been created, so early ones cannot finish before
    // later ones start.
    go.store(true);
    for (SDL_Thread* thread : threads)
    {
        SDL_WaitThread(thread, nullptr);
    }
    for (const Asker& asker : askers)
    {
        EXPECT_EQ(asker.seen, askers.front().seen);
    }
    // Eight null pointers would also be equal to each other, so equality alone is not enough.
    EXPECT_NE(askers.front().seen, nullptr);
    EXPECT_EQ(Case::GetInstance(), askers.front().seen);
    // This test has no fixture to tear the instance down, so it removes it itself.
    Case::DeleteInstance();
}

}
