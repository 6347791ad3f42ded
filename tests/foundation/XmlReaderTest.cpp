// The XML reader: element lookup, lists, typed reads, text rules, documents from disk and from the provider.
#include "foundation/XmlReader.h"

#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlWriter.h"

#include "PictureFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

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

struct IntCase
{
    const char* text;
    std::optional<int> expected;  // nullopt: throws
};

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
        if (c.expected)
        {
            EXPECT_EQ(reader->ReadIntElement("N"), *c.expected);
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("N"); }),
                      std::string("Could not convert \"") + c.text + "\" to target type");
        }
    }
}

struct DoubleCase
{
    const char* text;
    std::optional<double> expected;  // nullopt: throws
};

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
            EXPECT_EQ(reader->ReadDoubleElement("D"), *c.expected);
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { reader->ReadDoubleElement("D"); }),
                      std::string("Could not convert \"") + c.text + "\" to target type");
        }
    }
}

TEST(XmlReaderTest, NumberConversionAgreesWithStreamExtraction)
{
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
        const std::optional<std::string> intError =
            MessageOf([&] { EXPECT_EQ(reader->ReadIntElement("V"), expectedInt); });
        EXPECT_EQ(intError.has_value(), intStream.fail());
        if (intError)
        {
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
    auto reader = ReaderOf("<R><N>  no\n   number </N><C><![CDATA[ raw\ttext ]]></C></R>");
    reader->StartElement("R");
    EXPECT_EQ(MessageOf([&] { reader->ReadIntElement("N"); }), "Could not convert \"no number\" to target type");
    reader->EndElement();
    EXPECT_EQ(MessageOf([&] { reader->ReadDoubleElement("C"); }),
              "Could not convert \" raw\ttext \" to target type");
}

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
    const char* elements[] = {"<E/>", "<E></E>", "<E>  \n\t </E>", "<E><!-- note -->7</E>", "<E><Child>7</Child></E>",
                              "<E><?target data?>7</E>"};
    for (const char* element : elements)
    {
        SCOPED_TRACE(element);
        auto reader = ReaderOf(std::string("<R>") + element + "</R>");
        reader->StartElement("R");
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
        EXPECT_TRUE(reader->ElementExists("E"));
    }
}

TEST(XmlReaderTest, AFailedReadLeavesItsElementOpen)
{
    auto reader = ReaderOf("<R><N>x</N><M>5</M></R>");
    reader->StartElement("R");
    EXPECT_TRUE(MessageOf([&] { reader->ReadIntElement("N"); }));
    EXPECT_FALSE(reader->ElementExists("M"));
    reader->EndElement();
    EXPECT_EQ(reader->ReadIntElement("M"), 5);
}

TEST(XmlReaderTest, TextIsTrimmedCondensedAndDecoded)
{
    auto reader = ReaderOf("<R><A>  two\n   words\t\there  </A><B>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;</B>"
                           "<C><![CDATA[  kept <as> it is  ]]></C><D>first<!-- c -->second</D>"
                           "<E>caf\xC3\xA9</E></R>");
    reader->StartElement("R");
    EXPECT_EQ(reader->ReadTextElement("A"), "two words here");
    EXPECT_EQ(reader->ReadTextElement("B"), "&<>\"'AB");
    EXPECT_EQ(reader->ReadTextElement("C"), "  kept <as> it is  ");
    EXPECT_EQ(reader->ReadTextElement("D"), "first");
    EXPECT_EQ(reader->ReadTextElement("E"), "caf\xC3\xA9");
}

TEST(XmlReaderTest, TheFirstOfTwoSameNamedChildrenIsRead)
{
    auto reader = ReaderOf("<R><Other>0</Other><V>1</V><V>2</V><P><W>3</W></P><P><W>4</W></P></R>");
    reader->StartElement("R");
    EXPECT_EQ(reader->ReadIntElement("V"), 1);
    reader->StartElement("P");
    EXPECT_EQ(reader->ReadIntElement("W"), 3);
}

TEST(XmlReaderTest, NamesMatchOnlyElementsExactly)
{
    auto reader = ReaderOf("<R><!--Name-->Name<name>1</name></R>");
    reader->StartElement("R");
    EXPECT_FALSE(reader->ElementExists("Name"));
    EXPECT_EQ(MessageOf([&] { reader->StartElement("Name"); }), "Element not found.");
    EXPECT_EQ(MessageOf([&] { reader->ReadTextElement("Name"); }), "Element not found.");
    EXPECT_EQ(MessageOf([&] { reader->StartElement(""); }), "Element not found.");
    EXPECT_TRUE(reader->ElementExists("name"));
}

TEST(XmlReaderTest, ListsHandOutItemsInOrderSkippingOtherNames)
{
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
    EXPECT_FALSE(reader->MoveToNextListItem());
    EXPECT_TRUE(reader->ElementExists("Other"));
    reader->EndElement();
    EXPECT_EQ(reader->ReadIntElement("After"), 2);

    // The empty list is gone: a new list works on its own.
    reader->StartElement("List");
    reader->StartList("Other");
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
        rows.emplace_back();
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
    reader->StartList("Entry");
    reader->StartElement("Container");
    ASSERT_TRUE(reader->MoveToNextListItem());
    EXPECT_EQ(reader->ReadIntElement("V"), 1);
    EXPECT_FALSE(reader->MoveToNextListItem());
    reader->EndElement();
    EXPECT_TRUE(reader->ElementExists("Container"));
}

TEST(XmlReaderTest, ASaveWithTwoTopLevelElementsHasBoth)
{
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
    auto reader = ReaderOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_FALSE(reader->ElementExists("DialogSeenList"));
    EXPECT_EQ(MessageOf([&] { reader->StartElement("DialogSeenList"); }), "Element not found.");
}

TEST(XmlReaderTest, MalformedOrEmptyContentThrowsWithThePosition)
{
    XmlReader reader;
    const std::optional<std::string> message = MessageOf([&] { reader.ParseXmlContent("<A>\n  <B>text</C>\n</A>"); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Error parsing xml.\nDescription: ", 0), 0u) << *message;
    EXPECT_NE(message->find("\nFile: <unnamed-file>\nLine: 2\nColumn: "), std::string::npos) << *message;

    EXPECT_EQ(MessageOf([&] { reader.ParseXmlContent(""); }),
              "Error parsing xml.\nDescription: Error document empty.\nFile: <unnamed-file>\nLine: 0\nColumn: 0");
    EXPECT_EQ(MessageOf([&] { reader.ParseXmlContent("just words"); }),
              "Error parsing xml.\nDescription: Error document empty.\nFile: <unnamed-file>\nLine: 0\nColumn: 0");
}

TEST(XmlReaderTest, ReadsFilesFromDisk)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Config.xml";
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
    EXPECT_EQ(MessageOf([&] { XmlReader reader(missing); }),
              "Couldn't load " + missing + "\nDescription: Failed to open file\nFile: " + missing +
                  "\nLine: 0\nColumn: 0");

    const std::string malformed = folder.PathWithSlash() + "malformed.xml";
    WriteWholeFile(malformed, "<Config><Volume>");
    const std::optional<std::string> message = MessageOf([&] { XmlReader reader(malformed.c_str()); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Couldn't load " + malformed + "\nDescription: ", 0), 0u) << *message;
    EXPECT_NE(message->find("\nFile: " + malformed + "\nLine: 1\nColumn: "), std::string::npos) << *message;
}

namespace
{

std::vector<std::string> gAskedPaths;

std::unique_ptr<XmlDocument> ArchiveWithCaseXml(const std::string& path)
{
    gAskedPaths.push_back(path);
    if (path != "case.xml")
    {
        return nullptr;
    }
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->Parse("<Case><Source>archive</Source></Case>"));
    return document;
}

std::unique_ptr<XmlDocument> ArchiveWithMalformedEntry(const std::string&)
{
    auto document = std::make_unique<XmlDocument>();
    EXPECT_FALSE(document->Parse("<Case>"));
    throw QuillmereException("Couldn't load from SDL_RWops input source" + document->GetErrorDetails());
}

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
    EXPECT_EQ(gAskedPaths, std::vector<std::string>{"case.xml"});
}

TEST(XmlReaderTest, PathsThatTheProviderLacksAreReadFromDisk)
{
    TemporaryFolder folder;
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
    ScopedDocumentProvider archive(ArchiveWithCaseXml);
    XmlReader reader(path);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "disk");
    EXPECT_TRUE(gAskedPaths.empty());
}

TEST(XmlReaderTest, AMalformedProvidedDocumentThrowsItsError)
{
    ScopedDocumentProvider archive(ArchiveWithMalformedEntry);
    const std::optional<std::string> message = MessageOf([] { XmlReader reader("case.xml"); });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("Couldn't load from SDL_RWops input source\nDescription: ", 0), 0u) << *message;
}

TEST(XmlReaderTest, WithoutAProviderEveryPathIsReadFromDisk)
{
    TemporaryFolder folder;
    const std::string relative = std::filesystem::relative(folder.Path() / "case.xml").string();
    WriteWholeFile(relative, "<Case><Source>disk</Source></Case>");
    XmlReader reader(relative);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Source"), "disk");
}

class XmlReaderPngTest : public testing::Test
{
protected:
    void TearDown() override { ResourceLoader::DestroyInstance(); }
    testsupport::ScopedSoftwareRenderer renderer;
};

TEST_F(XmlReaderPngTest, ReadsBackAPictureThatTheWriterWrote)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "save.sav";
    const std::string png = testsupport::SolidPng(3, 2, 255, 0, 0);
    ASSERT_GT(png.size(), 54u) << "the Base64 text spans several lines";
    {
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
    EXPECT_TRUE(reader.ElementExists("Screenshot")) << "the element was ended";
}

TEST_F(XmlReaderPngTest, TextThatIsNoPictureGivesAnImageThatNeverGetsReady)
{
    auto reader = ReaderOf("<M><Screenshot>bm90IGEgcGljdHVyZQ==</Screenshot><Blank>====</Blank></M>");
    reader->StartElement("M");
    const std::unique_ptr<Image> image = reader->ReadPngElement("Screenshot");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsReady());
    const std::unique_ptr<Image> blank = reader->ReadPngElement("Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->IsReady());
}
