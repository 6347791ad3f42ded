// Reading a case-shaped document through XmlReader against the same walk over pugixml directly.
#include "foundation/XmlReader.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstring>
#include <malloc.h>
#include <string>

namespace
{

// Nested lists of "Entry" with text, int, double and boolean children, as a case file holds them; over 5 MB.
const std::string& CaseDocument()
{
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Case><ConversationByIdHashMap>";
        for (int conversation = 0; conversation < 6000; ++conversation)
        {
            text += "<Entry><Id>Conversation" + std::to_string(conversation) + "</Id><Count>" +
                    std::to_string(conversation * 37) + "</Count><Weight>" + std::to_string(conversation * 0.125) +
                    "</Weight><IsEnabled>" + (conversation % 3 == 0 ? "true" : "false") + "</IsEnabled><ActionList>";
            for (int action = 0; action < 8; ++action)
            {
                text += "<Entry><RawDialog>Line " + std::to_string(action) +
                        " of the witness&apos;s statement, &quot;word for word&quot; &amp; unchanged.</RawDialog>"
                        "<LeadInTime>" + std::to_string(action * 250) + "</LeadInTime><X>" +
                        std::to_string(action * 12.5 - 40) + "</X><IsInConfrontation>" +
                        (action % 2 == 0 ? "true" : "false") + "</IsInConfrontation></Entry>";
            }
            text += "</ActionList></Entry>";
        }
        text += "</ConversationByIdHashMap></Case>";
        return text;
    }();
    return document;
}

// Freed memory stays in the process, so that every iteration measures reading the document rather than the kernel
// handing the same pages back again (which costs both walks alike, and more than the parsing itself).
const bool gKeepFreedMemory = mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1 && mallopt(M_MMAP_THRESHOLD, 1 << 30) == 1;

// Built before the measurements start.
const std::string& gDocument = CaseDocument();

struct Totals
{
    size_t textBytes = 0;
    long long ints = 0;
    double doubles = 0;
    int trues = 0;

    bool operator==(const Totals&) const = default;
};

Totals ReadThroughXmlReader(const std::string& document)
{
    Totals totals;
    XmlReader reader;
    reader.ParseXmlContent(document);
    reader.StartElement("Case");
    reader.StartElement("ConversationByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        totals.textBytes += reader.ReadTextElement("Id").size();
        totals.ints += reader.ReadIntElement("Count");
        totals.doubles += reader.ReadDoubleElement("Weight");
        totals.trues += reader.ReadBooleanElement("IsEnabled");
        reader.StartElement("ActionList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            totals.textBytes += reader.ReadTextElement("RawDialog").size();
            totals.ints += reader.ReadIntElement("LeadInTime");
            totals.doubles += reader.ReadDoubleElement("X");
            totals.trues += reader.ReadBooleanElement("IsInConfrontation");
        }
        reader.EndElement();
    }
    reader.EndElement();
    reader.EndElement();
    return totals;
}

// The same walk with pugixml alone, parsing with the options the reader parses with, and copying every text as the
// reader hands it out. The document's texts need no condensing, which the check of the totals confirms.
Totals ReadThroughPugixml(const std::string& document)
{
    Totals totals;
    pugi::xml_document parsed;
    parsed.load_buffer(document.data(), document.size(),
                       pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_comments |
                           pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype,
                       pugi::encoding_utf8);
    const pugi::xml_node conversations = parsed.child("Case").child("ConversationByIdHashMap");
    for (const pugi::xml_node entry : conversations.children("Entry"))
    {
        totals.textBytes += std::string(entry.child("Id").text().get()).size();
        totals.ints += entry.child("Count").text().as_int();
        totals.doubles += entry.child("Weight").text().as_double();
        totals.trues += std::strcmp(entry.child("IsEnabled").text().get(), "true") == 0;
        for (const pugi::xml_node action : entry.child("ActionList").children("Entry"))
        {
            totals.textBytes += std::string(action.child("RawDialog").text().get()).size();
            totals.ints += action.child("LeadInTime").text().as_int();
            totals.doubles += action.child("X").text().as_double();
            totals.trues += std::strcmp(action.child("IsInConfrontation").text().get(), "true") == 0;
        }
    }
    return totals;
}

// Both sides must read the same values before either is timed: a baseline that does other work measures nothing.
bool BothSidesAgree(benchmark::State& state)
{
    static const bool agree = ReadThroughXmlReader(gDocument) == ReadThroughPugixml(gDocument);
    if (!agree)
    {
        state.SkipWithError("the reader and the pugixml walk read different totals");
    }
    return agree;
}

template <Totals (*read)(const std::string&)>
void ReadDocument(benchmark::State& state)
{
    if (!BothSidesAgree(state))
    {
        return;
    }
    const std::string& document = gDocument;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(read(document));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
    state.SetLabel(std::to_string(document.size()) + " bytes");
}

void ReadThroughXmlReaderBenchmark(benchmark::State& state)
{
    ReadDocument<ReadThroughXmlReader>(state);
}

void ReadThroughPugixmlBenchmark(benchmark::State& state)
{
    ReadDocument<ReadThroughPugixml>(state);
}

}

// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for interleaved repetitions; under
// callgrind, the inclusive counts of the two ReadThrough functions are the instructions of each side's reads.
BENCHMARK(ReadThroughXmlReaderBenchmark)->Name("ReadThroughXmlReader")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThroughPugixmlBenchmark)->Name("ReadThroughPugixml")->Unit(benchmark::kMillisecond);
