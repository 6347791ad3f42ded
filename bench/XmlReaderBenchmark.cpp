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
};

void ReadThroughXmlReader(benchmark::State& state)
{
    const std::string& document = gDocument;
    for (auto _ : state)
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
        benchmark::DoNotOptimize(totals);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
    state.SetLabel(std::to_string(document.size()) + " bytes");
}

void ReadThroughPugixml(benchmark::State& state)
{
    const std::string& document = gDocument;
    for (auto _ : state)
    {
        Totals totals;
        pugi::xml_document parsed;
        parsed.load_buffer(document.data(), document.size(), pugi::parse_default, pugi::encoding_utf8);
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
        benchmark::DoNotOptimize(totals);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
    state.SetLabel(std::to_string(document.size()) + " bytes");
}

}

BENCHMARK(ReadThroughXmlReader)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThroughPugixml)->Unit(benchmark::kMillisecond);
