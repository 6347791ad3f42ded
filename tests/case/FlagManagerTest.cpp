// The flag manager: flags made by asking, the snapshot, the reset and the save-game element.
#include "case/FlagManager.h"

#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::ReaderOn;
using casefakes::SaveText;
using FlagManagerTest = casefakes::CaseDataTest;

std::string Saved(const FlagManager& flags)
{
    return SaveText([&](XmlWriter& writer) { flags.SaveToSaveFile(writer); });
}

TEST_F(FlagManagerTest, AskingAboutAFlagRecordsItAsUnset)
{
    FlagManager flags;
    EXPECT_FALSE(flags.IsFlagSet("SawTheLetter"));
    flags.SetFlag("MetWren");
    EXPECT_TRUE(flags.IsFlagSet("MetWren"));
    EXPECT_FALSE(flags.IsFlagSet("metwren"));
    // SetFlag was never called for SawTheLetter, so its saved entry can come only from the
    // question above: asking adds the id with the value false.
    EXPECT_NE(Saved(flags).find("<Flag><Id>SawTheLetter</Id><IsSet>false</IsSet></Flag>"), std::string::npos);
}

TEST_F(FlagManagerTest, RestoringTheSnapshotPutsBackOnlyTheFlagsItHolds)
{
    FlagManager flags;
    // No snapshot has been taken yet, so this restore has nothing to put back and must leave the
    // flags as they are.
    flags.RestoreState();
    EXPECT_FALSE(flags.IsFlagSet("A"));

    flags.SetFlag("A");
    flags.ClearFlag("B");
    // The snapshot holds A as set and B as unset. New is not in it, so the restore below turns A
    // and B back and leaves New set.
    flags.SaveState();
    flags.ClearFlag("A");
    flags.SetFlag("B");
    flags.SetFlag("New");
    flags.RestoreState();
    EXPECT_TRUE(flags.IsFlagSet("A"));
    EXPECT_FALSE(flags.IsFlagSet("B"));
    EXPECT_TRUE(flags.IsFlagSet("New"));

    // A reset removes the flags but keeps the snapshot.
    flags.Reset();
    EXPECT_FALSE(flags.IsFlagSet("New"));
    flags.RestoreState();
    EXPECT_TRUE(flags.IsFlagSet("A"));
}

TEST_F(FlagManagerTest, SaveTextReadsBackInIdOrderAndReplacesTheFlagsInPlay)
{
    FlagManager flags;
    flags.SetFlag("b");
    flags.ClearFlag("a");
    // Markup characters in an id test the escaping, and since "<" comes before the letters in byte
    // order this flag is written first although it was set last.
    flags.SetFlag("<&>");
    const std::string text = Saved(flags);
    EXPECT_NE(text.find("<FlagManager><FlagList><Flag><Id>&lt;&amp;&gt;</Id><IsSet>true</IsSet></Flag>"
                        "<Flag><Id>a</Id><IsSet>false</IsSet></Flag><Flag><Id>b</Id><IsSet>true</IsSet></Flag>"
                        "</FlagList></FlagManager>"),
              std::string::npos)
        << text;

    FlagManager loaded;
    loaded.SetFlag("SetInPlay");
    auto reader = ReaderOn(text);
    loaded.LoadFromSaveFile(*reader);
    // The texts must be compared before the two questions that follow: asking about SetInPlay adds
    // it as unset, and the saved text would then hold one flag more.
    EXPECT_EQ(Saved(loaded), text);
    EXPECT_TRUE(loaded.IsFlagSet("<&>"));
    EXPECT_FALSE(loaded.IsFlagSet("SetInPlay"));
}

TEST_F(FlagManagerTest, LaterFlagOfAnIdWinsAndAMissingValueFails)
{
    FlagManager flags;
    auto reader = ReaderOn("<Root><FlagManager><FlagList><Flag><Id>x</Id><IsSet>true</IsSet></Flag>"
                           "<Flag><Id>x</Id><IsSet>false</IsSet></Flag></FlagList></FlagManager></Root>");
    flags.LoadFromSaveFile(*reader);
    // Both entries name x; true is read first and false after it, and the later value stays.
    EXPECT_FALSE(flags.IsFlagSet("x"));

    auto broken =
        ReaderOn("<Root><FlagManager><FlagList><Flag><Id>y</Id></Flag></FlagList></FlagManager></Root>");
    EXPECT_THROW(flags.LoadFromSaveFile(*broken), QuillmereException);
}

TEST_F(FlagManagerTest, CaseFileElementIsRequiredButHoldsNothing)
{
    FlagManager flags;
    auto reader = ReaderOn("<Case><FlagManager /></Case>", "Case");
    flags.LoadFromXml(*reader);
    auto missing = ReaderOn("<Case></Case>", "Case");
    EXPECT_THROW(flags.LoadFromXml(*missing), QuillmereException);
}

}
