// The sample case's "case.xml" changed into what a hostile case holds, loaded through every real content reader on a
// loading thread: each is refused with its message, within the memory budget, and the game goes on.
#include "CaseArchiveFixture.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "foundation/ContentNesting.h"
#include "foundation/ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace
{

constexpr long gMemoryBudgetKilobytes = 256 * 1024;

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.starts_with(field + ":"))
        {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// How far the resident size of this process rose above where it stood while the work ran, in kilobytes: the peak
// is reset first (writing 5 to clear_refs), so what earlier tests held counts only as the starting level. The
// kernel keeps the counts a few pages behind, so a work that frees more than it takes may come out a little below 0.
long PeakGrowthKilobytes(const std::function<void()>& work)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const long before = StatusKilobytes("VmRSS");
    work();
    return StatusKilobytes("VmHWM") - before;
}

// Text repeated, built without copying the growing whole at each level.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        text += piece;
    }
    return text;
}

std::string NestedNots(int depth, const std::string& inner)
{
    return Repeated("<NotCondition><Criterion>", depth) + inner + Repeated("</Criterion></NotCondition>", depth);
}

std::string NestedAnds(int depth, const std::string& inner)
{
    const std::string leaf = "<FlagSetCondition><FlagId>Deep</FlagId></FlagSetCondition>";
    return Repeated("<AndCondition><FirstCriterion>", depth) + inner +
           Repeated("</FirstCriterion><SecondCriterion>" + leaf + "</SecondCriterion></AndCondition>", depth);
}

std::string NestedGroups(int depth)
{
    const std::string open =
        "<FieldCutsceneConcurrentMovements><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin>"
        "<MovementList><Entry>";
    const std::string close = "</Entry></MovementList></FieldCutsceneConcurrentMovements>";
    return "<Entry>" + Repeated(open, depth) + "<FieldCutscenePause><MsPauseDuration>1</MsPauseDuration>" +
           "</FieldCutscenePause>" + Repeated(close, depth) + "</Entry>";
}

const std::string gBranchCondition = "<FlagSetCondition><FlagId>AskedAboutLetter</FlagId></FlagSetCondition>";

class HostileCaseTest : public CaseArchiveTest
{
protected:
    void SetUp() override
    {
        CaseArchiveTest::SetUp();
        const std::unique_ptr<ZipArchive> sample = ZipArchive::Open(QUILLMERE_SAMPLE_CASE);
        ASSERT_NE(sample, nullptr);
        const std::optional<FileBytes> bytes = sample->Extract("case.xml");
        ASSERT_TRUE(bytes.has_value());
        sampleXml.assign(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
    }

    // The sample's text with its first `from` replaced by `to`.
    std::string SampleWith(const std::string& from, const std::string& to) const
    {
        std::string text = sampleXml;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
        {
            text.replace(at, from.size(), to);
        }
        return text;
    }

    std::string sampleXml;
};

TEST_F(HostileCaseTest, HostileCasesAreRefusedWithTheirMessageWithinTheMemoryBudget)
{
    struct HostileCase
    {
        const char* what;
        std::string caseXml;
        // Empty: the case loads.
        std::string message;
    };
    const std::string bound = std::to_string(MaximumContentNesting);
    const HostileCase cases[] = {
        {"the sample itself", sampleXml, ""},
        {"nots at the bound", SampleWith(gBranchCondition, NestedNots(MaximumContentNesting, gBranchCondition)), ""},
        {"100,000 nested nots", SampleWith(gBranchCondition, NestedNots(100000, gBranchCondition)),
         "The element \"NotCondition\" is nested more than " + bound + " levels deep."},
        {"10,000 nested ands", SampleWith(gBranchCondition, NestedAnds(10000, gBranchCondition)),
         "The element \"AndCondition\" is nested more than " + bound + " levels deep."},
        {"nots one past the bound",
         SampleWith(gBranchCondition, NestedNots(MaximumContentNesting + 1, gBranchCondition)),
         "The element \"NotCondition\" is nested more than " + bound + " levels deep."},
        {"10,000 nested movement groups", SampleWith("<PhaseList>", "<PhaseList>" + NestedGroups(10000)),
         "The element \"FieldCutsceneConcurrentMovements\" is nested more than " + bound + " levels deep."},
        {"a criterion of no kind", SampleWith(gBranchCondition, "<EverythingCondition />"),
         "Invalid criterion type."},
        {"a not without its criterion", SampleWith(gBranchCondition, "<NotCondition />"), "Element not found."},
        {"a phase of no kind", SampleWith("<PhaseList>", "<PhaseList><Entry><FieldCutsceneDance /></Entry>"),
         "Unknown phase type."},
        // What a case declares costs nothing before it is refused: tiny elements past the node count or the size,
        // and a dialog line past the bound of a text.
        {"20 MB of tiny elements", SampleWith("</Case>", Repeated("<a/>", 5'000'000) + "</Case>"),
         "would parse to more than"},
        {"63 MB of tiny elements", SampleWith("</Case>", Repeated("<a/>", 16'000'000) + "</Case>"),
         "The document is larger than"},
        {"a 1 MB dialog line", SampleWith("<RawDialog>", "<RawDialog>" + std::string(1 << 20, 'x')),
         "is longer than 65536 bytes."},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string archive = WriteCaseArchive(c.caseXml);
        CaseResult result;
        const long growth = PeakGrowthKilobytes([&] { result = LoadOnThread(archive); });
        if (c.message.empty())
        {
            EXPECT_TRUE(result.succeeded) << result.message;
            EXPECT_TRUE(Case::GetInstance()->IsLoaded());
        }
        else
        {
            EXPECT_FALSE(result.succeeded);
            // The place the content readers put before the message may lead it.
            EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
            EXPECT_FALSE(Case::GetInstance()->IsLoaded());
        }
        EXPECT_LT(growth, gMemoryBudgetKilobytes);
        std::printf("%s: %zu bytes of case.xml, peak memory %ld kB above the start\n", c.what, c.caseXml.size(),
                    growth);
        Case::DeleteInstance();
    }
}

}
