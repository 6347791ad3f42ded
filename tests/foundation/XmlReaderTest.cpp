// The XML reader: element lookup, lists, typed reads, text rules, documents from disk and from the provider.
#include "foundation/XmlReader.h"

#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlWriter.h"

#include "ArchiveFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

// A parse error is not caught here: it leaves as an exception and fails the test that passed the
// text.
std::unique_ptr<XmlReader> ReaderOf(const std::string& xml)
{
    auto reader = std::make_unique<XmlReader>();
    reader->ParseXmlContent(xml);
    return reader;
}

// The message of the QuillmereException the call throws, or nullopt when it throws none.
template <typename Call>
std::optional<std::string> MessageOf(Call call)
{
    // Only QuillmereException is turned into a message. Another exception type passes through and
    // fails the test, and a value returned by the call is dropped.
    try
    {
        call();
    }
    catch (const QuillmereException& e)
    {
        return std::string(e.what());
    }
    return std::nullopt;
}

}

// The text goes between tags unescaped, so a case may bring its own markup, such as a CDATA
// section.
struct IntCase
{
    const char* text;
    std::optional<int> expected;  // nullopt: throws
};

// Reading stops at the first character that cannot continue a decimal number: "3.7" gives 3 and
// "0x10" gives 0. No digits, or a value outside int, throws. The lowest int is written as a
// difference because 2147483648 is no int literal.
const IntCase intCases[] = {
    {" 7 ", 7}, {"12ab", 12}, {"3.7", 3}, {"-42", -42}, {"+5", 5}, {"007", 7}, {"0x10", 0},
    {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"abc", std::nullopt}, {"-", std::nullopt},
    {"+", std::nullopt}, {"- 5", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt}, {"<![CDATA[ \t8 ]]>", 8},
};

TEST(XmlReaderTest, ReadsIntsAsAStreamWould)
{
    for (const IntCase& c : intCases)
    {
        SCOPED_TRACE(c.text);
        auto reader = ReaderOf(std::string("<R><N>") + c.text + "</N></R>");
        reader->StartElement("R");
        // Asks whether a value is expected, not whether it is nonzero: "0x10" expects 0 and
        // belongs in this branch.
        if (c.expected)
        {
            EXPECT_EQ(reader->ReadIntElement("N"), *c.expected);
        }
        else
        {
            // The message quotes the text as the reader sees it, so the failing cases hold no
            // white space that trimming or condensing would change.
            EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("N"); }),
                      std::string("Could not convert \"") + c.text + "\" to target type (element \"N\" in R)");
        }
    }
}

struct DoubleCase
{
    const char* text;
    std::optional<double> expected;  // nullopt: throws
};

// An exponent that has begun must be completed: "7e" and "1e+" throw and do not fall back to 7 or
// 1. "3e2e1" stops at the second e and gives 300. Too large a value throws, while "1e-400" is too
// small for a double and reads as 0.
const DoubleCase doubleCases[] = {
    {"1e3", 1000}, {"0.5x", 0.5}, {"-2.25", -2.25}, {"+.5", 0.5}, {"5.", 5}, {"1.5E-2", 0.015}, {"1e+2", 100},
    {"7e", std::nullopt}, {"1e+", std::nullopt}, {"abc", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
    {"e5", std::nullopt}, {"1e400", std::nullopt}, {"-1e400", std::nullopt}, {"1e-400", 0}, {"inf", std::nullopt},
    {"nan", std::nullopt}, {"12.5.3", 12.5}, {"3e2e1", 300}, {"0x1p3", 0},
};

TEST(XmlReaderTest, ReadsDoublesAsAStreamWould)
{
    for (const DoubleCase& c : doubleCases)
    {
        SCOPED_TRACE(c.text);
        auto reader = ReaderOf(std::string("<R><D>") + c.text + "</D></R>");
        reader->StartElement("R");
        if (c.expected)
        {
            // Compared without a tolerance, so the read must yield the very double that the
            // compiler gives for the literal.
            EXPECT_EQ(reader->ReadDoubleElement("D"), *c.expected);
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { reader->ReadDoubleElement("D"); }),
                      std::string("Could not convert \"") + c.text + "\" to target type (element \"D\" in R)");
        }
    }
}

TEST(XmlReaderTest, NumberConversionAgreesWithStreamExtraction)
{
    // No expected values stand here: a standard stream extracts from the same text and sets the
    // result. The texts hold no white space or markup, so that stream and reader get the same
    // characters.
    const char* texts[] = {"0",     "-0",       "1",         "12abc", "1.25e+3x", ".e1",  "1.e2",  "00.5e-2",
                           "+-1",   "1e-310",   "4e-324",    "2e-324", "1e308",   "2e308", "-.5",   "1E5",
                           "1e+-2", "123456789012", "4294967296", "-2147483648", "9.99e307", "0.000000000001e-300"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        auto reader = ReaderOf(std::string("<R><V>") + text + "</V></R>");
        reader->StartElement("R");

        std::istringstream intStream(text);
        int expectedInt = 0;
        intStream >> expectedInt;
        // The comparison runs inside the call. When the read throws it is never reached, and the
        // message alone tells of the failure.
        const std::optional<std::string> intError =
            MessageOf([&] { EXPECT_EQ(reader->ReadIntElement("V"), expectedInt); });
        // fail() is the right question, as leftover characters are no failure: "12abc" extracts 12
        // and leaves "abc" in the stream.
        EXPECT_EQ(intError.has_value(), intStream.fail());
        if (intError)
        {
            // A read that threw has left V open. Without this the double read would look for a V
            // inside V.
            reader->EndElement();
        }

        std::istringstream doubleStream(text);
        double expectedDouble = 0;
        doubleStream >> expectedDouble;
        const std::optional<std::string> doubleError =
            MessageOf([&] { EXPECT_EQ(reader->ReadDoubleElement("V"), expectedDouble); });
        EXPECT_EQ(doubleError.has_value(), doubleStream.fail());
    }
}

TEST(XmlReaderTest, AConversionErrorQuotesTheTextAsTheReaderSeesIt)
{
    // N is plain text, so its line break and spaces shrink to one space in the message. C is CDATA
    // and is quoted with its tab and outer spaces.
    auto reader = ReaderOf("<R><N>  no\n   number </N><C><![CDATA[ raw\ttext ]]></C></R>");
    reader->StartElement("R");
    EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("N"); }),
              "Could not convert \"no number\" to target type (element \"N\" in R)");
    // Leaves N, which the failed read kept open, so that C is looked up in R.
    reader->EndElement();
    EXPECT_EQ(MessageOf([&] { reader->ReadDoubleElement("C"); }),
              "Could not convert \" raw\ttext \" to target type (element \"C\" in R)");
}

// Other text is false and not an error, even "1" or "TRUE". Plain text is trimmed before the
// comparison and CDATA is not, so " true " in a CDATA section is false.
TEST(XmlReaderTest, BooleansAreTrueOnlyForTheExactTextTrue)
{
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {" true\n", true}, {"false", false}, {"1", false}, {"True", false}, {"TRUE", false},
        {"yes", false}, {"true1", false}, {"<![CDATA[true]]>", true}, {"<![CDATA[ true ]]>", false},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        auto reader = ReaderOf(std::string("<B>") + text + "</B>");
        EXPECT_EQ(reader->ReadBooleanElement("B"), expected);
    }
}

TEST(XmlReaderTest, ElementsWithoutTextReadAsEmptyTextAndFailTypedReads)
{
    // Only a text that is the element's first child node counts. A comment, a child element or a
    // processing instruction before the 7 hides it, and text of nothing but white space counts as
    // none.
    const char* elements[] = {"<E/>", "<E></E>", "<E>  \n\t </E>", "<E><!-- note -->7</E>", "<E><Child>7</Child></E>",
                              "<E><?target data?>7</E>"};
    for (const char* element : elements)
    {
        SCOPED_TRACE(element);
        auto reader = ReaderOf(std::string("<R>") + element + "</R>");
        reader->StartElement("R");
        // The plain text read takes a missing text as "" and ends its element, so the typed reads
        // below find E in R again.
        EXPECT_EQ(reader->ReadTextElement("E"), "");
        const std::string missingText = "Text does not exists in the current element";
        EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("E"); }), missingText);
        reader->EndElement();  // a read that throws leaves its element open
        EXPECT_EQ(MessageOf([&] { reader->ReadDoubleElement("E"); }), missingText);
        reader->EndElement();
        EXPECT_EQ(MessageOf([&] { reader->ReadBooleanElement("E"); }), missingText);
        reader->EndElement();
        EXPECT_EQ(MessageOf([&] { reader->ReadPngElement("E"); }), missingText);
        reader->EndElement();
        // E is visible only from R, so this shows that each failed read opened exactly one element
        // and that one EndElement undid it.
        EXPECT_TRUE(reader->ElementExists("E"));
    }
}

TEST(XmlReaderTest, AFailedReadLeavesItsElementOpen)
{
    auto reader = ReaderOf("<R><N>x</N><M>5</M></R>");
    reader->StartElement("R");
    EXPECT_TRUE(MessageOf([&] { reader->ReadIntElement("N"); }));
    // N is still the current element, and M is its sibling, not its child.
    EXPECT_FALSE(reader->ElementExists("M"));
    reader->EndElement();
    EXPECT_EQ(reader->ReadIntElement("M"), 5);
}

TEST(XmlReaderTest, TextIsTrimmedCondensedAndDecoded)
{
    // Each element tests one rule: A condensing, B entities and character references (65 is "A",
    // hexadecimal 42 is "B"), C CDATA left alone, D a text split by a comment, E a two-byte UTF-8
    // character.
    auto reader = ReaderOf("<R><A>  two\n   words\t\there  </A><B>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;</B>"
                           "<C><![CDATA[  kept <as> it is  ]]></C><D>first<!-- c -->second</D>"
                           "<E>caf\xC3\xA9</E></R>");
    reader->StartElement("R");
    EXPECT_EQ(reader->ReadTextElement("A"), "two words here");
    EXPECT_EQ(reader->ReadTextElement("B"), "&<>\"'AB");
    EXPECT_EQ(reader->ReadTextElement("C"), "  kept <as> it is  ");
    // The comment splits the content into two text nodes, and only the first is read.
    EXPECT_EQ(reader->ReadTextElement("D"), "first");
    EXPECT_EQ(reader->ReadTextElement("E"), "caf\xC3\xA9");
}

TEST(XmlReaderTest, TextIsCondensedWhereverItsWhiteSpaceLies)
{
    // Texts of every length around the sixteen bytes that are looked at together, white space at every position.
    for (const std::string separator : {"  ", "\t", "\n", " \n\t ", "\v", "\f"})
    {
        // Lengths up to 40 cover texts shorter than one block of sixteen, those that cross into a
        // second, and those that leave a rest after two.
        for (size_t length = 1; length <= 40; ++length)
        {
            for (size_t at = 0; at <= length; ++at)
            {
                const std::string left(at, 'a');
                const std::string right(length - at, 'b');
                // White space at either end is trimmed away and leaves no space. With length 3, at
                // = 1 gives "a bb" and at = 0 gives "bbb".
                const std::string expected = left.empty() || right.empty() ? left + right : left + " " + right;
                SCOPED_TRACE(left + separator + right);
                auto reader = ReaderOf("<R><T>" + left + separator + right + "</T></R>");
                reader->StartElement("R");
                EXPECT_EQ(reader->ReadTextElement("T"), expected);
            }
        }
    }
    // Single spaces between words are kept as they are, whatever the length.
    for (size_t length = 1; length <= 40; ++length)
    {
        std::string words;
        for (size_t i = 0; i < length; ++i)
        {
            // Every third character is a space, as in "ww ww w" for length 7, so there is nothing
            // to condense and the text must come back unchanged.
            words += i % 3 == 2 ? ' ' : 'w';
        }
        // A length divisible by three would end in a space, which trimming would remove; length 6
        // becomes "ww www".
        if (words.back() == ' ')
        {
            words.back() = 'w';
        }
        auto reader = ReaderOf("<R><T>" + words + "</T></R>");
        reader->StartElement("R");
        EXPECT_EQ(reader->ReadTextElement("T"), words);
    }
}

TEST(XmlReaderTest, TheFirstOfTwoSameNamedChildrenIsRead)
{
    auto reader = ReaderOf("<R><Other>0</Other><V>1</V><V>2</V><P><W>3</W></P><P><W>4</W></P></R>");
    reader->StartElement("R");
    EXPECT_EQ(reader->ReadIntElement("V"), 1);
    reader->StartElement("P");
    // Had P been opened at its second occurrence, this would read 4.
    EXPECT_EQ(reader->ReadIntElement("W"), 3);
}

TEST(XmlReaderTest, NamesMatchOnlyElementsExactly)
{
    // Offers "Name" as a comment, as text and in lower case as an element, none of which may
    // answer to "Name".
    auto reader = ReaderOf("<R><!--Name-->Name<name>1</name></R>");
    reader->StartElement("R");
    EXPECT_FALSE(reader->ElementExists("Name"));
    EXPECT_EQ(MessageOf([&] { reader->StartElement("Name"); }), "Element not found. \"Name\" in R.");
    EXPECT_EQ(MessageOf([&] { reader->ReadTextElement("Name"); }), "Element not found. \"Name\" in R.");
    // Text and comment nodes have an empty name in pugixml, so an empty request must not match
    // them. The messages still say "in R", as a failed lookup opens nothing.
    EXPECT_EQ(MessageOf([&] { reader->StartElement(""); }), "Element not found. \"\" in R.");
    EXPECT_TRUE(reader->ElementExists("name"));
}

namespace
{

// A case file's shape: a dictionary of entries, each holding one object's element, beside a flat section.
const char* const gPlacedCase = "<Case><EncounterByIdHashMap><Entry><Id>First</Id><Encounter><Id>Lamplighter</Id>"
                                "</Encounter></Entry><Entry><Id>Second</Id><Encounter><Id>Witness</Id>"
                                "<OneShotConversation /></Encounter></Entry></EncounterByIdHashMap>"
                                "<AudioManager><Volume>loud</Volume><Ratio>0.5.x</Ratio></AudioManager></Case>";

// Walks into the second encounter as the encounter reader would, then makes the failing read.
void ReadInsideSecondEncounter(XmlReader& reader, const std::function<void(XmlReader&)>& read)
{
    // Leaves its elements open. The callers' reads are expected to throw, which ends the loop with
    // the path Case/EncounterByIdHashMap/Entry/Encounter in place.
    reader.StartElement("Case");
    reader.StartElement("EncounterByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // Lookups see direct children only, so this is the entry's own Id and not the one inside
        // its Encounter.
        if (reader.ReadTextElement("Id") == "Second")
        {
            reader.StartElement("Encounter");
            read(reader);
        }
    }
}

// The read gets a reader at the top of gPlacedCase and does its own walking, so that the open
// elements at the moment of failure are those its message must list.
struct PlaceCase
{
    const char* what;
    std::function<void(XmlReader&)> read;
    std::string message;
};

}

TEST(XmlReaderTest, FailuresNameTheElementAndWhereItWasLookedFor)
{
    const PlaceCase cases[] = {
        {"missing at the top", [](XmlReader& reader) { reader.StartElement("Cases"); },
         "Element not found. \"Cases\" at the top of the document."},
        {"missing one level down",
         [](XmlReader& reader) {
             reader.StartElement("Case");
             reader.StartElement("LocationByIdHashMap");
         },
         "Element not found. \"LocationByIdHashMap\" in Case."},
        {"missing inside a list item",
         [](XmlReader& reader) { ReadInsideSecondEncounter(reader, [](XmlReader& r) { r.ReadTextElement("Name"); }); },
         "Element not found. \"Name\" in Case/EncounterByIdHashMap/Entry/Encounter."},
        {"missing after an element was ended",
         [](XmlReader& reader) {
             ReadInsideSecondEncounter(reader, [](XmlReader& r) {
                 r.StartElement("OneShotConversation");
                 // An ended element drops out of the path, so the message below does not mention
                 // OneShotConversation.
                 r.EndElement();
                 r.StartElement("PartnerConversations");
             });
         },
         "Element not found. \"PartnerConversations\" in Case/EncounterByIdHashMap/Entry/Encounter."},
        {"an int that does not convert",
         [](XmlReader& reader) {
             reader.StartElement("Case");
             reader.StartElement("AudioManager");
             // The read has opened Volume by the time it fails, yet the message gives Volume as
             // the element and only its parents as the place.
             reader.ReadIntElement("Volume");
         },
         "Could not convert \"loud\" to target type (element \"Volume\" in Case/AudioManager)"},
        {"a double that does not convert",
         [](XmlReader& reader) {
             reader.StartElement("Case");
             reader.StartElement("AudioManager");
             reader.ReadDoubleElement("Volume");
         },
         "Could not convert \"loud\" to target type (element \"Volume\" in Case/AudioManager)"},
        {"a number at the top",
         [](XmlReader& reader) { reader.ReadIntElement("Case"); },
         "Text does not exists in the current element"},
    };
    for (const PlaceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh reader for each case, because a failure leaves elements open that would show up
        // in the next path.
        auto reader = ReaderOf(gPlacedCase);
        EXPECT_EQ(MessageOf([&] { c.read(*reader); }), c.message);
    }
}

TEST(XmlReaderTest, AFailedListAdvanceStillNamesTheContainer)
{
    // The path is that of the open elements when the read fails, whatever was read before.
    auto reader = ReaderOf(gPlacedCase);
    reader->StartElement("Case");
    reader->StartElement("EncounterByIdHashMap");
    reader->StartList("Entry");
    ASSERT_TRUE(reader->MoveToNextListItem());
    ASSERT_TRUE(reader->MoveToNextListItem());
    // The third advance finds no entry, closes the second one and ends the list. The path in the
    // message therefore stops at the container and has no "Entry".
    ASSERT_FALSE(reader->MoveToNextListItem());
    EXPECT_EQ(MessageOf([&] { reader->StartElement("Entry2"); }),
              "Element not found. \"Entry2\" in Case/EncounterByIdHashMap.");
}

TEST(XmlReaderTest, TextReadsAreBounded)
{
    // Exactly at the bound, which is 65536 bytes as the message below says; one "w" more goes over
    // it.
    const std::string longest(XmlReader::gMaxTextBytes, 'w');
    const std::string tooLong = longest + "w";
    const std::string message =
        "The text of element \"RawDialog\" in Conversation/Entry is longer than 65536 bytes.";
    struct BoundCase
    {
        std::string text;
        std::optional<size_t> readLength;  // nullopt: throws the message
    };
    // The third text has 65536 bytes in the file and reads as 65532 after trimming. The fourth
    // would condense to "a b", but has 32769 + 3 + 32768 = 65540 bytes and is refused. The CDATA
    // marks are not counted, so a section may hold a full 65536.
    const BoundCase cases[] = {
        {longest, longest.size()},
        {tooLong, std::nullopt},
        {"  " + longest.substr(4) + "  ", longest.size() - 4},
        // The bound is on the text as the file has it, before condensing.
        {std::string(XmlReader::gMaxTextBytes / 2 + 1, ' ') + "a b" + std::string(XmlReader::gMaxTextBytes / 2, ' '),
         std::nullopt},
        {"<![CDATA[" + longest + "]]>", longest.size()},
        {"<![CDATA[" + tooLong + "]]>", std::nullopt},
    };
    for (const BoundCase& c : cases)
    {
        // Traces the size only, so that a failure does not print a text of 64 KB.
        SCOPED_TRACE(c.text.size());
        auto reader = ReaderOf("<Conversation><Entry><RawDialog>" + c.text + "</RawDialog></Entry></Conversation>");
        reader->StartElement("Conversation");
        reader->StartElement("Entry");
        if (c.readLength)
        {
            EXPECT_EQ(reader->ReadTextElement("RawDialog").size(), *c.readLength);
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { reader->ReadTextElement("RawDialog"); }), message);
        }
    }

    // A number that does not convert is not quoted whole when it is that long.
    auto reader = ReaderOf("<Conversation><Entry><RawDialog>" + tooLong + "</RawDialog></Entry></Conversation>");
    reader->StartElement("Conversation");
    reader->StartElement("Entry");
    // The bound comes before the conversion, so the error is the one about length and does not
    // quote the text.
    EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("RawDialog"); }), message);
}

TEST(XmlReaderTest, ListsHandOutItemsInOrderSkippingOtherNames)
{
    // Between the entries lie another element, bare text and a comment that reads "Entry". None of
    // them may be handed out or end the list early.
    auto reader = ReaderOf("<List><Entry><V>1</V></Entry><Other><V>0</V></Other>text<Entry><V>2</V></Entry><!--Entry-->"
                           "<Entry><V>3</V></Entry></List>");
    reader->StartElement("List");
    reader->StartList("Entry");
    std::vector<int> values;
    while (reader->MoveToNextListItem())
    {
        values.push_back(reader->ReadIntElement("V"));
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    // The last advance closed the last item: the container is current again.
    EXPECT_TRUE(reader->ElementExists("Other"));
    // A single EndElement leads from the container to the top of the document, so the finished
    // list has left no item open.
    reader->EndElement();
    EXPECT_TRUE(reader->ElementExists("List"));
}

TEST(XmlReaderTest, ListItemsAreCurrentWhileTheyAreRead)
{
    auto reader = ReaderOf("<Ids><Entry><Id>a</Id></Entry><Entry><Id>b</Id></Entry></Ids>");
    reader->StartElement("Ids");
    reader->StartList("Entry");
    std::vector<std::string> ids;
    while (reader->MoveToNextListItem())
    {
        // Id is a child of the item and not of Ids, so it is found only while the item is the
        // current element. The next advance closes that item by itself.
        ids.push_back(reader->ReadTextElement("Id"));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
}

TEST(XmlReaderTest, AnEmptyListLeavesTheReaderAsItWas)
{
    auto reader = ReaderOf("<R><List><Other>1</Other></List><After>2</After></R>");
    reader->StartElement("R");
    reader->StartElement("List");
    reader->StartList("Entry");
    // With no item ever opened there is none to close: the advance only drops the list, and List
    // stays current.
    EXPECT_FALSE(reader->MoveToNextListItem());
    EXPECT_TRUE(reader->ElementExists("Other"));
    reader->EndElement();
    EXPECT_EQ(reader->ReadIntElement("After"), 2);

    // The empty list is gone: a new list works on its own.
    reader->StartElement("List");
    reader->StartList("Other");
    // Were the empty list still waiting, this advance could search for "Entry" again and not find
    // the one Other.
    EXPECT_TRUE(reader->MoveToNextListItem());
    EXPECT_FALSE(reader->MoveToNextListItem());
}

TEST(XmlReaderTest, ListsNest)
{
    auto reader = ReaderOf("<Rows><Row><Cell><V>1</V></Cell><Cell><V>2</V></Cell></Row><Row></Row>"
                           "<Row><Cell><V>3</V></Cell></Row></Rows>");
    reader->StartElement("Rows");
    reader->StartList("Row");
    std::vector<std::vector<int>> rows;
    while (reader->MoveToNextListItem())
    {
        // Added before the cells are looked at, so that the empty second row still gives an empty
        // vector.
        rows.emplace_back();
        // An advance works on the list started last. When the cells run out, that list is gone and
        // the outer loop's advance moves the rows again.
        reader->StartList("Cell");
        while (reader->MoveToNextListItem())
        {
            rows.back().push_back(reader->ReadIntElement("V"));
        }
    }
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_TRUE(reader->ElementExists("Row"));
}

TEST(XmlReaderTest, AListLooksForItsFirstItemAtTheFirstAdvance)
{
    auto reader = ReaderOf("<Outer><Entry>outside</Entry><Container><Entry><V>1</V></Entry></Container></Outer>");
    reader->StartElement("Outer");
    // Only the name is taken here. The search begins in whichever element is current at the first
    // advance, which is Container, so the Entry directly in Outer is never visited.
    reader->StartList("Entry");
    reader->StartElement("Container");
    ASSERT_TRUE(reader->MoveToNextListItem());
    EXPECT_EQ(reader->ReadIntElement("V"), 1);
    // The end of the list returns to Container, where its first item was found, and one EndElement
    // then leads to Outer.
    EXPECT_FALSE(reader->MoveToNextListItem());
    reader->EndElement();
    EXPECT_TRUE(reader->ElementExists("Container"));
}

TEST(XmlReaderTest, ASaveWithTwoTopLevelElementsHasBoth)
{
    // XML itself allows one root element, but here two stand side by side. The reader treats the
    // document as their parent, so ending Case makes CaseMetadata reachable.
    auto reader = ReaderOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Case><Flag>true</Flag></Case>"
                           "<CaseMetadata><SaveName>Before the trial</SaveName></CaseMetadata>");
    reader->StartElement("Case");
    EXPECT_TRUE(reader->ReadBooleanElement("Flag"));
    reader->EndElement();
    reader->StartElement("CaseMetadata");
    EXPECT_EQ(reader->ReadTextElement("SaveName"), "Before the trial");
}

TEST(XmlReaderTest, ADocumentWithoutElementsParsesButHoldsNothing)
{
    // A declaration alone is enough for the parse to succeed, and the lack of elements shows only
    // at the first lookup. The next test has the texts that fail at once.
    auto reader = ReaderOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_FALSE(reader->ElementExists("DialogSeenList"));
    EXPECT_EQ(MessageOf([&] { reader->StartElement("DialogSeenList"); }),
              "Element not found. \"DialogSeenList\" at the top of the document.");
}

TEST(XmlReaderTest, MalformedOrEmptyContentThrowsWithThePosition)
{
    XmlReader reader;
    // The closing tag that does not match is on the second line. The column and the parser's
    // wording are not fixed by the checks below.
    const std::optional<std::string> message = MessageOf([&] { reader.ParseXmlContent("<A>\n  <B>text</C>\n</A>"); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Error parsing xml.\nDescription: ", 0), 0u) << *message;
    EXPECT_NE(message->find("\nFile: <unnamed-file>\nLine: 2\nColumn: "), std::string::npos) << *message;

    EXPECT_EQ(MessageOf([&] { reader.ParseXmlContent(""); }),
              "Error parsing xml.\nDescription: Error document empty.\nFile: <unnamed-file>\nLine: 0\nColumn: 0");
    // Words outside an element leave no document behind, so they are reported like empty text.
    EXPECT_EQ(MessageOf([&] { reader.ParseXmlContent("just words"); }),
              "Error parsing xml.\nDescription: Error document empty.\nFile: <unnamed-file>\nLine: 0\nColumn: 0");
}

TEST(XmlReaderTest, ReadsFilesFromDisk)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Config.xml";
    // Starts with a UTF-8 byte order mark and mixes "\r\n" with a lone "\r"; none of this may
    // disturb the lookup or the number.
    WriteWholeFile(path, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Config>\r\n<Volume>0.5</Volume>\r</Config>");
    XmlReader reader(path);
    EXPECT_EQ(reader.GetFilePath(), path);
    reader.StartElement("Config");
    EXPECT_EQ(reader.ReadDoubleElement("Volume"), 0.5);
}

TEST(XmlReaderTest, MissingOrMalformedFilesThrowCouldNotLoad)
{
    TemporaryFolder folder;
    const std::string missing = folder.PathWithSlash() + "missing.xml";
    // A file that cannot be opened has no position, so line and column are 0. The path appears in
    // both the first line and the File line.
    EXPECT_EQ(MessageOf([&] { XmlReader reader(missing); }),
              "Couldn't load " + missing + "\nDescription: Failed to open file\nFile: " + missing +
                  "\nLine: 0\nColumn: 0");

    const std::string malformed = folder.PathWithSlash() + "malformed.xml";
    WriteWholeFile(malformed, "<Config><Volume>");
    // Passes a C string where the test above passed a std::string; both must construct a reader.
    const std::optional<std::string> message = MessageOf([&] { XmlReader reader(malformed.c_str()); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Couldn't load " + malformed + "\nDescription: ", 0), 0u) << *message;
    EXPECT_NE(message->find("\nFile: " + malformed + "\nLine: 1\nColumn: "), std::string::npos) << *message;
}

namespace
{

// What ArchiveWithCaseXml was asked for, in order. It outlives a test, so ScopedDocumentProvider
// empties it before installing a provider.
std::vector<std::string> gAskedPaths;

std::unique_ptr<XmlDocument> ArchiveWithCaseXml(const std::string& path, const XmlDocumentLimits&)
{
    gAskedPaths.push_back(path);
    if (path != "case.xml")
    {
        // Null says that the provider has no such document, and the reader then goes to the disk.
        return nullptr;
    }
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->Parse("<Case><Source>archive</Source></Case>"));
    return document;
}

std::unique_ptr<XmlDocument> ArchiveWithMalformedEntry(const std::string&, const XmlDocumentLimits&)
{
    auto document = std::make_unique<XmlDocument>();
    // The failed parse fills in the error details that the exception below passes on. Throwing
    // differs from returning null: the document exists but cannot be read, so the disk is not
    // tried.
    EXPECT_FALSE(document->Parse("<Case>"));
    throw QuillmereException("Couldn't load from SDL_RWops input source" + document->GetErrorDetails());
}

// The provider is shared by all readers. The destructor removes it even when an assertion leaves
// the test early, so that later tests read from disk.
class ScopedDocumentProvider
{
public:
    explicit ScopedDocumentProvider(XmlReader::DocumentProvider provider)
    {
        gAskedPaths.clear();
        XmlReader::SetDocumentProvider(provider);
    }
    ~ScopedDocumentProvider() { XmlReader::SetDocumentProvider(nullptr); }
};

}

TEST(XmlReaderTest, RelativePathsComeFromTheProviderFirst)
{
    ScopedDocumentProvider archive(ArchiveWithCaseXml);
    XmlReader reader("case.xml");
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "archive");
    // Exactly one request, with the path as it was given to the reader.
    EXPECT_EQ(gAskedPaths, std::vector<std::string>{"case.xml"});
}

TEST(XmlReaderTest, PathsThatTheProviderLacksAreReadFromDisk)
{
    TemporaryFolder folder;
    // Expressed from the working directory, because an absolute path would skip the provider and
    // the fallback would go untested.
    const std::string relative = std::filesystem::relative(folder.Path() / "other.xml").string();
    WriteWholeFile(relative, "<Case><Source>disk</Source></Case>");
    ScopedDocumentProvider archive(ArchiveWithCaseXml);
    XmlReader reader(relative);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "disk");
    EXPECT_EQ(gAskedPaths, std::vector<std::string>{relative});
}

TEST(XmlReaderTest, AbsolutePathsNeverReachTheProvider)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "case.xml";
    WriteWholeFile(path, "<Case><Source>disk</Source></Case>");
    // Installed so that a request would be noticed: the list of asked paths must still be empty at
    // the end.
    ScopedDocumentProvider archive(ArchiveWithCaseXml);
    XmlReader reader(path);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "disk");
    EXPECT_TRUE(gAskedPaths.empty());
}

TEST(XmlReaderTest, AMalformedProvidedDocumentThrowsItsError)
{
    ScopedDocumentProvider archive(ArchiveWithMalformedEntry);
    // The message is the provider's own. A fallback to the disk would have begun with "Couldn't
    // load case.xml".
    const std::optional<std::string> message = MessageOf([] { XmlReader reader("case.xml"); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Couldn't load from SDL_RWops input source\nDescription: ", 0), 0u) << *message;
}

TEST(XmlReaderTest, WithoutAProviderEveryPathIsReadFromDisk)
{
    TemporaryFolder folder;
    const std::string relative = std::filesystem::relative(folder.Path() / "case.xml").string();
    WriteWholeFile(relative, "<Case><Source>disk</Source></Case>");
    // Relies on no provider being installed, which holds because ScopedDocumentProvider takes its
    // provider away again.
    XmlReader reader(relative);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "disk");
}

namespace
{

// The resident size of this process as /proc/self/status gives it ("VmRSS", or the peak "VmHWM"), in bytes.
size_t ResidentBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.starts_with(field + ":"))
        {
            // The line gives a number in kB after some white space. stoull skips that space and
            // stops before the unit, so 2048 kB gives 2097152 bytes.
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    ADD_FAILURE() << "no " << field << " in /proc/self/status";
    return 0;
}

// How far the peak resident size rose above what the process held before, while the call ran.
template <typename Call>
size_t PeakRiseOf(Call call)
{
    {
        // The inner block closes the file before the measurement starts. The flush forces the
        // write, so that a refusal by the kernel shows in the check.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // resets the peak to the present size
        EXPECT_TRUE(clear.flush()) << "the peak resident size cannot be reset";
    }
    // Read after the reset, so what the process already holds, the opened archive among it, is not
    // charged to the call.
    const size_t before = ResidentBytes("VmRSS");
    call();
    const size_t peak = ResidentBytes("VmHWM");
    // The sizes are unsigned, so a peak below the starting size must give 0 and not wrap round to
    // a huge number.
    return peak > before ? peak - before : 0;
}

std::string Repeated(std::string_view piece, size_t times)
{
    std::string text;
    // The spare bytes leave room for what a caller puts around the pieces ("<Case>" and "</Case>"
    // take 13), so a text of many megabytes need not move to a larger buffer.
    text.reserve(piece.size() * times + 64);
    for (size_t i = 0; i < times; ++i)
    {
        text += piece;
    }
    return text;
}

// A case file with one dialog line of that many bytes.
std::string CaseWithDialogLine(size_t length)
{
    return "<Case><ConversationByIdHashMap><Entry><RawDialog>" + std::string(length, 'w') +
           "</RawDialog></Entry></ConversationByIdHashMap></Case>";
}

class XmlReaderBoundsTest : public testing::Test
{
protected:
    // Runs before the folder member is destroyed, so the loader lets go of the archive while its
    // folder still exists.
    void TearDown() override { ResourceLoader::DestroyInstance(); }

    // Opens a case archive whose "case.xml" is the text, and lets the text go before anything is measured.
    void OpenCaseHolding(std::string caseXml)
    {
        const std::string path = folder.PathWithSlash() + "bounds.qmrcase";
        testsupport::WriteZipArchive(path, {{"case.xml", std::move(caseXml)}});
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(path));
    }

    TemporaryFolder folder;
};

struct BoundsCase
{
    const char* what;
    // A function and not a string, so that each large text is built only when its case runs and
    // the table itself stays small.
    std::function<std::string()> caseXml;
    // Empty: the document reads whole.
    std::string message;
};

}

// The case file is read as the case loader reads it: from the case archive, within the case's limits.
TEST_F(XmlReaderBoundsTest, ACaseFileCostsUnder256MBWhateverItHolds)
{
    const std::string refused = "Couldn't load from SDL_RWops input source\nDescription: ";
    // The 5,000,000 elements take 20,000,013 bytes and pass the size, so the count must stop them.
    // In the last case 999,999 "<" count as 1,999,999 nodes, just within 2,000,000; one element
    // more would make 2,000,001.
    const BoundsCase cases[] = {
        {"tiny elements within the size", [] { return "<Case>" + Repeated("<a/>", 5'000'000) + "</Case>"; },
         refused + "The document would parse to more than 2000000 nodes."},
        {"63 MB of tiny elements", [] { return "<Case>" + Repeated("<a/>", 63 * 262'144) + "</Case>"; },
         refused + "The document is larger than 25165824 bytes."},
        {"a 50 MB dialog line", [] { return CaseWithDialogLine(50u << 20); },
         refused + "The document is larger than 25165824 bytes."},
        {"a 1 MB dialog line", [] { return CaseWithDialogLine(1u << 20); },
         "The text of element \"RawDialog\" in Case/ConversationByIdHashMap/Entry is longer than 65536 bytes."},
        // A text before every element doubles the nodes that the count allows for.
        {"the most nodes within the count", [] { return "<Case>" + Repeated("x<a/>", 999'997) + "</Case>"; }, ""},
    };
    for (const BoundsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenCaseHolding(c.caseXml());
        std::optional<std::string> message;
        size_t items = 0;
        // The reader is built and destroyed within the measured call, so the peak covers the
        // loading, the tree and the walk through it. MessageOf inside keeps a refusal from leaving
        // the measurement.
        const size_t rise = PeakRiseOf([&] {
            message = MessageOf([&] {
                XmlReader reader("case.xml", gCaseDocumentLimits);
                reader.StartElement("Case");
                // Only the cases with a dialog line have this element. The others go straight on
                // to the list of "a" elements.
                if (reader.ElementExists("ConversationByIdHashMap"))
                {
                    reader.StartElement("ConversationByIdHashMap");
                    reader.StartList("Entry");
                    while (reader.MoveToNextListItem())
                    {
                        reader.ReadTextElement("RawDialog");
                    }
                }
                reader.StartList("a");
                while (reader.MoveToNextListItem())
                {
                    ++items;
                }
            });
        });
        // The bound holds for refused documents too: a limit that struck only after the whole tree
        // was built would not keep to it.
        EXPECT_LT(rise, 256u << 20);
        if (c.message.empty())
        {
            EXPECT_EQ(message, std::nullopt);
            // Every element was handed out, so the largest accepted document was really read and
            // not cut short.
            EXPECT_EQ(items, 999'997u);
        }
        else
        {
            ASSERT_TRUE(message);
            // Compares the beginning only, as a refusal from the document goes on with file, line
            // and column.
            EXPECT_EQ(message->substr(0, c.message.size()), c.message);
        }
        // Lets go of this archive before the next round writes another one to the same path.
        ResourceLoader::DestroyInstance();
    }
}

class XmlReaderPngTest : public testing::Test
{
protected:
    void TearDown() override { ResourceLoader::DestroyInstance(); }
    // A member, so it exists before the test body and is destroyed only after TearDown has removed
    // the resource loader.
    testsupport::ScopedSoftwareRenderer renderer;
};

TEST_F(XmlReaderPngTest, ReadsBackAPictureThatTheWriterWrote)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "save.sav";
    const std::string png = testsupport::SolidPng(3, 2, 255, 0, 0);
    // 54 bytes make 72 Base64 characters (54 / 3 * 4). A longer picture brings line breaks into
    // the text, which the read must cope with.
    ASSERT_GT(png.size(), 54u) << "the Base64 text spans several lines";
    {
        // The block ends the writer's life before the reader opens the same file, and Commit has
        // to succeed for there to be a save to read.
        XmlWriter writer(path);
        writer.StartElement("CaseMetadata");
        writer.WriteByteArrayElement("Screenshot", png.data(), static_cast<int>(png.size()));
        writer.EndElement();
        ASSERT_TRUE(writer.Commit());
    }
    XmlReader reader(path);
    reader.StartElement("CaseMetadata");
    const std::unique_ptr<Image> image = reader.ReadPngElement("Screenshot");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsReady());
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    // Screenshot can be found only from CaseMetadata, so the picture read has closed the element
    // it opened.
    EXPECT_TRUE(reader.ElementExists("Screenshot")) << "the element was ended";
}

TEST_F(XmlReaderPngTest, TextThatIsNoPictureGivesAnImageThatNeverGetsReady)
{
    // Text that is present but holds no picture does not throw, unlike a missing text: the caller
    // gets an image and has to ask IsReady. Blank consists of padding characters alone and is
    // treated the same.
    auto reader = ReaderOf("<M><Screenshot>bm90IGEgcGljdHVyZQ==</Screenshot><Blank>====</Blank></M>");
    reader->StartElement("M");
    const std::unique_ptr<Image> image = reader->ReadPngElement("Screenshot");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsReady());
    // Found in M, which shows that the read before it ended its element although the image did not
    // become ready.
    const std::unique_ptr<Image> blank = reader->ReadPngElement("Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->IsReady());
}
