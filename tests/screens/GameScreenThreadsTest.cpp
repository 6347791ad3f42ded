// The game screen's case threads against shut-down, over the headless display: the shut-down waiters end a load or
// an unload under way before the case and the shared resources go.
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "foundation/ResourceLoader.h"
#include "screens/GameScreen.h"
#include "shell/ScreenManager.h"
#include "shell/ShutdownWaiters.h"

#include "HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{

// The shared resources that the display's fonts live in go before the process's statics, among them the resource
// loader that their pictures still tell when they are destroyed.
class SharedResourcesEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { CommonCaseResources::DeleteInstance(); }
};
const ::testing::Environment* const gSharedResourcesEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedResourcesEnvironment);

class GameScreenThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::HeadlessDisplay::Get();
        RegisterConversationContent();
        RegisterFieldContent();
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLMERE_TEST_MACHINE_DIR) + "Cases"))
        {
            samplePath = entry.path().string();
        }
        ASSERT_FALSE(samplePath.empty()) << "the build installs the sample case";
        game = std::make_unique<GameScreen>();
        game->LoadResources();
        game->Init();
    }

    void TearDown() override
    {
        // What shut-down does after the waiters: the case, its steps and its archive go on the main thread.
        ShutdownWaiters::WaitForAll();
        RunReadySteps();
        Case::DeleteInstance();
        ResourceLoader::GetInstance()->UnloadCase();
        game->UnloadResources();
        game.reset();
        gCaseFilePathToLoad.clear();
    }

    static void RunReadySteps()
    {
        ResourceLoader* loader = ResourceLoader::GetInstance();
        loader->FlushSteps();
        while (loader->HasReadySteps())
        {
            loader->RunOneStep();
        }
    }

    // One frame as the main loop runs it: one texture or one ready step, then the screen.
    void Frame()
    {
        ResourceLoader* loader = ResourceLoader::GetInstance();
        if (loader->HasImagesToFinish())
        {
            loader->FinishOneImage();
        }
        else if (loader->HasReadySteps())
        {
            loader->RunOneStep();
        }
        game->Update(16);
        game->Draw();
    }

    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3000)
    {
        for (int frame = 0; frame < maxFrames && !condition(); ++frame)
        {
            Frame();
        }
        return condition();
    }

    std::string samplePath;
    std::unique_ptr<GameScreen> game;
};

TEST_F(GameScreenThreadsTest, ThreadedShutDownDuringALoadWaitsForTheLoadingThread)
{
    gCaseFilePathToLoad = samplePath;
    Frame();
    ASSERT_TRUE(game->IsLoadThreadRunning());
    EXPECT_TRUE(gCaseFilePathToLoad.empty()) << "the path is taken once";
    // The loading text is drawn meanwhile, reading the stage under the case's lock.
    Frame();
    ShutdownWaiters::WaitForAll();
    EXPECT_FALSE(game->IsLoadThreadRunning());
    EXPECT_TRUE(game->IsCaseLoaded()) << "the load ran to its end";
}

TEST_F(GameScreenThreadsTest, ThreadedShutDownDuringAnUnloadWaitsForTheUnloadingThread)
{
    gCaseFilePathToLoad = samplePath;
    ASSERT_TRUE(FramesUntil([this] {
        return game->IsCaseLoaded() && !game->IsLoadThreadRunning() && !Case::GetInstance()->IsLoadingSprites() &&
               Case::GetInstance()->GetCurrentArea() != nullptr;
    }));
    Case::GetInstance()->SetIsFinished(true);
    Frame();
    ASSERT_TRUE(game->IsUnloading());
    ShutdownWaiters::WaitForAll();
    EXPECT_TRUE(Case::GetInstance()->AreResourcesUnloaded());
}

}
