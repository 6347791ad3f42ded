// The field cutscene manager: lookups, the save-game element and the reset to the case file's flags.
#include "case/FieldCutsceneManager.h"

#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::FakeFieldCutscene;
using casefakes::ReaderOn;
using casefakes::SaveText;
using FieldCutsceneManagerTest = casefakes::CaseDataTest;

// One cutscene starts enabled and the other disabled, so a reset that set all flags to the same
// value would be noticed.
const char* const cutsceneXml =
    "<Case><FieldCutsceneManager><IdToCutsceneHashMap>"
    "<Entry><Id>Arrival</Id><FieldCutscene><Name>Arrival</Name><IsEnabled>true</IsEnabled></FieldCutscene></Entry>"
    "<Entry><Id>Chase</Id><FieldCutscene><Name>Chase</Name><IsEnabled>false</IsEnabled></FieldCutscene></Entry>"
    "</IdToCutsceneHashMap></FieldCutsceneManager></Case>";

void Load(FieldCutsceneManager& cutscenes)
{
    auto reader = ReaderOn(cutsceneXml, "Case");
    cutscenes.LoadFromXml(*reader);
}

// Gives access to the manager's own object, not a copy: flags set through the reference are what
// the manager later saves or resets.
FakeFieldCutscene& Cutscene(const FieldCutsceneManager& cutscenes, const std::string& id)
{
    CaseFieldCutscene* cutscene = cutscenes.GetCutsceneFromId(id);
    EXPECT_NE(cutscene, nullptr) << id;
    return *static_cast<FakeFieldCutscene*>(cutscene);
}

// Returns the save element as text, so that states can be compared or searched.
std::string Saved(const FieldCutsceneManager& cutscenes)
{
    return SaveText([&](XmlWriter& writer) { cutscenes.SaveToSaveFile(writer); });
}

TEST_F(FieldCutsceneManagerTest, LooksCutscenesUpById)
{
    FieldCutsceneManager cutscenes;
    Load(cutscenes);
    EXPECT_EQ(Cutscene(cutscenes, "Chase").name, "Chase");
    EXPECT_EQ(cutscenes.GetCutsceneFromId("Nothing"), nullptr);
    // Looking up an unknown id must not add an entry for it, which would appear in the save text.
    EXPECT_EQ(Saved(cutscenes).find("Nothing"), std::string::npos);
}

// Each cutscene is first moved away from its file value, Chase to enabled and Arrival to disabled,
// so the reset has to correct both directions.
TEST_F(FieldCutsceneManagerTest, ResetGoesBackToTheCaseFilesEnabledFlags)
{
    FieldCutsceneManager cutscenes;
    Load(cutscenes);
    FakeFieldCutscene& chase = Cutscene(cutscenes, "Chase");
    FakeFieldCutscene& arrival = Cutscene(cutscenes, "Arrival");
    chase.SetIsEnabled(true);
    chase.SetIsStarted(true);
    chase.SetIsFinished(true);
    chase.SetHasCompleted(true);
    arrival.SetIsEnabled(false);
    cutscenes.Reset();
    // The references taken before the reset are still used here, because Reset changes the
    // cutscenes in place and does not build new ones.
    EXPECT_FALSE(chase.GetIsEnabled());
    EXPECT_FALSE(chase.GetIsStarted());
    EXPECT_FALSE(chase.GetIsFinished());
    EXPECT_FALSE(chase.GetHasCompleted());
    EXPECT_TRUE(arrival.GetIsEnabled());
    // The count shows that the manager also calls each cutscene's own reset, exactly once.
    EXPECT_EQ(chase.resetCount, 1);
    EXPECT_EQ(arrival.resetCount, 1);
}

// Enabled, finished and completed are saved, but whether a cutscene had started is not. A loaded
// cutscene is therefore never in the middle of running.
TEST_F(FieldCutsceneManagerTest, SaveTextReadsBackAndPutsTheCharactersBack)
{
    FieldCutsceneManager played;
    Load(played);
    FakeFieldCutscene& arrival = Cutscene(played, "Arrival");
    arrival.SetIsStarted(true);
    arrival.SetIsFinished(true);
    arrival.SetHasCompleted(true);
    const std::string text = Saved(played);
    EXPECT_NE(text.find("<FieldCutsceneManager><FieldCutsceneList><FieldCutscene><Id>Arrival</Id>"
                        "<IsEnabled>true</IsEnabled><IsFinished>true</IsFinished><HasCompleted>true</HasCompleted>"
                        "</FieldCutscene><FieldCutscene><Id>Chase</Id><IsEnabled>false</IsEnabled>"),
              std::string::npos)
        << text;

    FieldCutsceneManager loaded;
    Load(loaded);
    // Marks the cutscene as running in the second manager, so the check below shows that loading a
    // save clears this flag.
    Cutscene(loaded, "Arrival").SetIsStarted(true);
    auto reader = ReaderOn(text);
    loaded.LoadFromSaveFile(*reader);
    EXPECT_EQ(Saved(loaded), text);
    EXPECT_FALSE(Cutscene(loaded, "Arrival").GetIsStarted());
    // Each cutscene listed in the save is reset once as it is loaded, even Chase, whose flags did
    // not change.
    EXPECT_EQ(Cutscene(loaded, "Arrival").resetCount, 1);
    EXPECT_EQ(Cutscene(loaded, "Chase").resetCount, 1);
}

// The entry "Gone" has an id and no flags, so unknown cutscenes must be skipped without reading
// further fields.
TEST_F(FieldCutsceneManagerTest, SaveWithAnUnknownCutsceneLoadsAndLeavesUnlistedOnesAlone)
{
    FieldCutsceneManager cutscenes;
    Load(cutscenes);
    Cutscene(cutscenes, "Chase").SetIsEnabled(true);
    auto reader = ReaderOn("<Root><FieldCutsceneManager><FieldCutsceneList><FieldCutscene><Id>Gone</Id>"
                           "</FieldCutscene><FieldCutscene><Id>Arrival</Id><IsEnabled>false</IsEnabled>"
                           "<IsFinished>false</IsFinished><HasCompleted>true</HasCompleted></FieldCutscene>"
                           "</FieldCutsceneList></FieldCutsceneManager></Root>");
    cutscenes.LoadFromSaveFile(*reader);
    EXPECT_FALSE(Cutscene(cutscenes, "Arrival").GetIsEnabled());
    EXPECT_TRUE(Cutscene(cutscenes, "Arrival").GetHasCompleted());
    EXPECT_TRUE(Cutscene(cutscenes, "Chase").GetIsEnabled());
    // Chase is not in the save, so it keeps its enabled flag and is not reset either. Only listed
    // cutscenes are touched.
    EXPECT_EQ(Cutscene(cutscenes, "Chase").resetCount, 0);
}

TEST_F(FieldCutsceneManagerTest, WithoutARegisteredReaderTheLoadFails)
{
    // The reader is set on the class, not on a manager, so it must be cleared before Load. Without
    // one the manager cannot build the cutscenes in the file, and it throws instead of skipping
    // them.
    CaseFieldCutscene::SetReader(nullptr);
    FieldCutsceneManager cutscenes;
    EXPECT_THROW(Load(cutscenes), QuillmereException);
}

}
