// Crowds: their XML and video, interface slots, and the hover and click test.
#include "field/Crowd.h"

#include "conversation/ContentRegistration.h"
#include "conversation/Encounter.h"

#include "FieldTestSupport.h"
#include "ScriptedMouse.h"
#include "field/HitBox.h"
#include "foundation/Video.h"

#include <gtest/gtest.h>

namespace
{

// Builds a crowd from XML text whose parts can be swapped or emptied one at a time, then checks
// what it loads, where it sits in depth, and how it answers the mouse and the clock. CrowdXml
// holds a valid default crowd, and CrowdTest turns it into a Crowd through ReadCrowd. The fixture
// creates the video first, because reading a crowd looks its video up by id and throws when there
// is none. Mouse positions are on the screen, so the camera offset passed to UpdateInput decides
// which point of the field they hit.
struct CrowdXml
{
    std::string anchor = "<AnchorPosition>20</AnchorPosition>";
    std::string position = "<Position>" + FieldXml::Vector(100, 100.9) + "</Position>";
    std::string interactionLocation;
    std::string interactFromAnywhere = "<InteractFromAnywhere>false</InteractFromAnywhere>";
    std::string encounter = "<Encounter><Name>Gossip</Name></Encounter>";
    std::string videoId = "<VideoId>Bustle</VideoId>";

    std::string Text() const
    {
        // The click polygon spans (100, 50) to (160, 130).
        return "<Crowd><Name>Onlookers</Name>" + anchor + position +
               FieldXml::HitBoxOf(FieldXml::Entry(FieldXml::RectangleObject(100, 100, 60, 20))) + "<ClickPolygon>" +
               FieldXml::Polygon({{100, 50}, {160, 50}, {160, 130}, {100, 130}}) + "</ClickPolygon>" +
               interactionLocation + interactFromAnywhere + encounter + videoId + "</Crowd>";
    }
};

class CrowdTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        video = Case::GetInstance()->GetAnimationManager()->CreateVideo("Bustle", true);
        // The width of 65 is odd so that integer halving shows: 65 / 2 is 32, which puts the depth
        // point at x = 100 + 32 = 132, not 132.5.
        video->SetVideoAttributes("Videos/Bustle.mov", 3, 100, 65, 40);
    }

    static std::unique_ptr<Crowd> ReadCrowd(const CrowdXml& xml)
    {
        const auto reader = FieldXml::ReaderOf(xml.Text());
        return std::make_unique<Crowd>(*reader);
    }

    Video* video = nullptr;
};

}

TEST_F(CrowdTest, ReadsItsXmlAndFindsItsVideo)
{
    CrowdXml xml;
    xml.interactionLocation = "<InteractionLocation>" + FieldXml::Vector(7, 8) + "</InteractionLocation>";
    const auto crowd = ReadCrowd(xml);
    EXPECT_EQ(crowd->GetName(), "Onlookers");
    EXPECT_EQ(crowd->anchorPosition, 20);
    EXPECT_EQ(crowd->position, Vector2(100, 100.9));
    ASSERT_NE(crowd->GetHitBox(), nullptr);
    EXPECT_TRUE(crowd->GetHitBox()->ContainsPoint(Vector2(0, 0), Vector2(110, 110)));
    EXPECT_EQ(crowd->GetClickPolygon().GetVertices().size(), 4u);
    EXPECT_EQ(crowd->interactionLocation, Vector2(7, 8));
    // Without RegisterConversationContent the encounter is the fake one from the test fixtures.
    // The null check comes before its name is read, since dynamic_cast gives null for another
    // type.
    const auto* encounter = dynamic_cast<const casefakes::FakeEncounter*>(crowd->GetEncounter());
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->name, "Gossip");
    EXPECT_EQ(crowd->GetVideoId(), "Bustle");
    EXPECT_EQ(crowd->GetVideo(), video);
}

TEST_F(CrowdTest, MalformedCrowdsAreRejected)
{
    std::vector<CrowdXml> broken(4);
    // Each copy has a single fault, in order: a video id nobody created, no video id, no position,
    // no InteractFromAnywhere.
    broken[0].videoId = "<VideoId>Nobody</VideoId>";
    broken[1].videoId.clear();
    broken[2].position.clear();
    broken[3].interactFromAnywhere.clear();
    for (const CrowdXml& xml : broken)
    {
        SCOPED_TRACE(xml.Text());
        EXPECT_THROW(ReadCrowd(xml), QuillmereException);
    }
    // The loop has already shown that this crowd throws, so here it is read again just for the
    // text of the error.
    try
    {
        ReadCrowd(broken[0]);
    }
    catch (const QuillmereException& error)
    {
        EXPECT_STREQ(error.what(), "Unknown crowd video id \"Nobody\".");
    }
}

TEST_F(CrowdTest, DepthAndInteractionSlots)
{
    auto crowd = ReadCrowd(CrowdXml());
    // Position y plus anchor is 100.9 + 20 = 120.9; the depth is cut to 120, while the depth point
    // keeps the fraction.
    EXPECT_EQ(crowd->GetZOrder(), 120);
    // Half the video's width, halved as an integer.
    EXPECT_EQ(crowd->GetZOrderPoint(), Vector2(132, 120.9));
    EXPECT_EQ(crowd->GetZOrderLine(), nullptr);
    EXPECT_TRUE(crowd->IsVisible());
    EXPECT_FALSE(crowd->HasInteractionLocation());
    // With no stored location the middle of the click polygon is used: (100 + 160) / 2 = 130 and
    // (50 + 130) / 2 = 90. The rectangle is the polygon's bounds, 60 by 80. A stored location
    // replaces both, with a 1 by 1 rectangle.
    EXPECT_EQ(crowd->GetInteractionLocation(), Vector2(130, 90));
    EXPECT_EQ(crowd->GetInteractionRect(), Rectangle(100, 50, 60, 80));

    crowd->interactionLocation = Vector2(3, 4);
    EXPECT_EQ(crowd->GetInteractionLocation(), Vector2(3, 4));
    EXPECT_EQ(crowd->GetInteractionRect(), Rectangle(3, 4, 1, 1));

    // An anchor of -1 is taken as the depth itself, not added to the position, which would give
    // 99. With interactFromAnywhere also set, the depth drops to -2.
    crowd->anchorPosition = -1;
    EXPECT_EQ(crowd->GetZOrder(), -1);
    EXPECT_EQ(crowd->GetZOrderPoint(), Vector2(0, -1));
    crowd->interactFromAnywhere = true;
    EXPECT_EQ(crowd->GetZOrder(), -2);
}

TEST_F(CrowdTest, WithTheConversationReadersItsEncounterIsTheConversationSubsystemsOwn)
{
    RegisterConversationContent();
    CrowdXml xml;
    xml.encounter = FieldXml::EmptyEncounter("Gossip");
    const auto crowd = ReadCrowd(xml);
    Encounter* encounter = Encounter::From(crowd->GetEncounter());
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->GetId(), "Gossip");
}

TEST_F(CrowdTest, HoverShowsTheTalkCursorOnlyWithAnEncounter)
{
    struct HoverCase
    {
        const char* what;
        bool withEncounter;
        bool hold;
        bool hovered;
    };
    const HoverCase cases[] = {
        {"with an encounter", true, false, true},
        {"without an encounter", false, false, false},
        {"dragging over it", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CrowdXml xml;
        if (!c.withEncounter)
        {
            // The encounter element is optional: the crowd still loads, but has nothing to talk
            // about.
            xml.encounter.clear();
        }
        const auto crowd = ReadCrowd(xml);
        testsupport::ScriptedMouse mouse;
        // The hover text is global, so a name left by the previous case would spoil the check for
        // an empty one.
        gMouseOverText.clear();
        // The camera is 100 to the right: the polygon is at (0, 50) to (60, 130) on the screen.
        if (c.hold)
        {
            mouse.PressAndHold(Vector2(10, 60));
        }
        else
        {
            // Screen (10, 60) plus the camera's (100, 0) is (110, 60) in the field, inside the
            // click polygon.
            mouse.MoveTo(Vector2(10, 60));
        }
        crowd->UpdateInput(Vector2(100, 0));
        EXPECT_EQ(crowd->IsMouseOver(), c.hovered);
        EXPECT_EQ(MouseHelper::GetCursorType(), c.hovered ? CursorType::Talk : CursorType::Normal);
        EXPECT_EQ(gMouseOverText, c.hovered ? "Onlookers" : "");

        // A click is reported with or without an encounter.
        mouse.Release();
        mouse.Click(Vector2(10, 60));
        crowd->UpdateInput(Vector2(100, 0));
        EXPECT_TRUE(crowd->IsClicked());
        // The cursor outlives the crowd and the mouse of this pass; the next case may expect
        // Normal.
        MouseHelper::SetCursorType(CursorType::Normal);
    }
}

TEST_F(CrowdTest, VideoStartsOnItsFirstUpdateAndLoops)
{
    const auto crowd = ReadCrowd(CrowdXml());
    // Neither creating the video nor reading the crowd makes it ready; the first UpdateVideo does.
    EXPECT_FALSE(video->IsReady());
    crowd->UpdateVideo(16);
    EXPECT_TRUE(video->IsReady());
    // Three frames of 100 ms: past the end the video goes round again.
    crowd->UpdateVideo(350);
    EXPECT_FALSE(video->IsFinished());
    EXPECT_TRUE(video->IsReady());
}
