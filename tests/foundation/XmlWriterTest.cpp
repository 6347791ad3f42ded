// The XML writer: the compact text it builds, round trips through the reader, and safe commits.
#include "foundation/XmlWriter.h"

#include "foundation/XmlReader.h"
#include "platform/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

// Its 38 characters are the fixed prefix of every expected text here. Body() cuts by this length
// without comparing, so the prefix itself is checked by the tests that compare whole files.
const std::string gDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// What a writer holds after the declaration.
std::string Body(const XmlWriter& writer)
{
    return writer.GetText().substr(gDeclaration.size());
}

// Passing true makes the source push the whole text through while it is being constructed, so
// decoded is complete on the next line. The source owns the decoder and the decoder owns the sink,
// so neither is deleted here. The decoder skips line feeds, which lets wrapped text be passed in
// unchanged.
std::string DecodeBase64(const std::string& text)
{
    std::string decoded;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
    return decoded;
}

}

TEST(XmlWriterTest, AnEmptyWriterWritesTheDeclarationOnly)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "empty.xml";
    {
        XmlWriter writer(path);
        EXPECT_EQ(writer.GetText().size(), 38u);
        EXPECT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadWholeFile(path), gDeclaration);
}

TEST(XmlWriterTest, WritesCompactElements)
{
    // The folder has to be declared before the writer: locals are destroyed in reverse order, and
    // a writer that was not committed saves its file from its destructor, which needs the folder
    // to be there still.
    TemporaryFolder folder;
    XmlWriter writer(folder.PathWithSlash() + "doc.xml");
    writer.StartElement("Version");
    writer.WriteIntElement("Major", 1);
    writer.WriteIntElement("Minor", -2);
    writer.WriteTextElement("Empty", "");
    writer.WriteBooleanElement("Yes", true);
    writer.WriteBooleanElement("No", false);
    writer.EndElement();
    EXPECT_EQ(Body(writer), "<Version><Major>1</Major><Minor>-2</Minor><Empty></Empty><Yes>true</Yes><No>false</No>"
                            "</Version>");
}

TEST(XmlWriterTest, EscapesAmpersandAndAngleBracketsOnly)
{
    TemporaryFolder folder;
    XmlWriter writer(folder.PathWithSlash() + "doc.xml");
    // An existing "&amp;" is escaped again to "&amp;amp;", since the writer takes its input as
    // plain text and not as markup. Quotes need no escape between tags, and the two bytes of the
    // accented letter pass through.
    writer.WriteTextElement("T", "a<&>b \"q\" 'a' caf\xC3\xA9 &amp;");
    EXPECT_EQ(Body(writer), "<T>a&lt;&amp;&gt;b \"q\" 'a' caf\xC3\xA9 &amp;amp;</T>");
}

TEST(XmlWriterTest, WritesDoublesWithSixSignificantDigits)
{
    // The values sit on both sides of the switch to exponent form: 0.0001 stays fixed while
    // 0.00001 becomes 1e-05, and 1234567 has seven digits before the point, so it is rounded to
    // 1.23457e+06. Whole numbers get no trailing ".0".
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},           {2.0, "2"},     {0.5, "0.5"},     {100, "100"},      {123.456789, "123.457"},
        {1234567.0, "1.23457e+06"}, {-0.25, "-0.25"}, {0.0001, "0.0001"}, {0.00001, "1e-05"}, {0, "0"},
    };
    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE(expected);
        TemporaryFolder folder;
        XmlWriter writer(folder.PathWithSlash() + "doc.xml");
        writer.WriteDoubleElement("D", value);
        EXPECT_EQ(Body(writer), std::string("<D>") + expected + "</D>");
    }
}

TEST(XmlWriterTest, WritesBase64InLinesOf72Characters)
{
    // Base64 turns 3 bytes into 4 characters, so 54 bytes fill one line of 72 exactly and the 55th
    // spills over as a padded group of 4 on a second line.
    const std::string bytes54(54, '\xA5');
    const std::string bytes55(55, '\x5A');
    TemporaryFolder folder;
    XmlWriter writer(folder.PathWithSlash() + "doc.xml");
    writer.WriteByteArrayElement("S", bytes54.data(), 54);
    const std::string body54 = Body(writer);
    // The sum is "<S>", 72 characters, a line feed and "</S>", 80 in total. Even a single full
    // line ends with a line feed before the closing tag.
    ASSERT_EQ(body54.size(), 3 + 72 + 1 + 4u);
    EXPECT_EQ(body54.substr(3 + 72), "\n</S>");
    EXPECT_EQ(body54.find('\n'), 3u + 72);

    writer.WriteByteArrayElement("L", bytes55.data(), 55);
    // The writer keeps appending to one text, so the first element is cut off by its length.
    const std::string body55 = Body(writer).substr(body54.size());
    ASSERT_EQ(body55.size(), 3 + 72 + 1 + 4 + 1 + 4u);
    EXPECT_EQ(body55[3 + 72], '\n');
    EXPECT_EQ(body55.substr(3 + 72 + 1 + 4), "\n</L>");

    EXPECT_EQ(DecodeBase64(body54.substr(3, 73)), bytes54);
    // 78 characters are both lines with their line feeds: 72 + 1 + 4 + 1.
    EXPECT_EQ(DecodeBase64(body55.substr(3, 78)), bytes55);

    // With no bytes there is no line, so no line feed is written either, and a null pointer is
    // accepted with length 0.
    writer.WriteByteArrayElement("None", nullptr, 0);
    EXPECT_EQ(Body(writer).substr(body54.size() + body55.size()), "<None></None>");
}

TEST(XmlWriterTest, WhatIsWrittenReadsBackUnchanged)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "round.xml";
    {
        XmlWriter writer(path);
        writer.StartElement("Case");
        writer.WriteTextElement("Name", "a<&>b");
        writer.WriteTextElement("Escaped", "&amp; stays &amp;");
        writer.WriteTextElement("Empty", "");
        // Written as a subtraction because 2147483648 does not fit an int, so the lowest int
        // cannot be spelled as one literal.
        writer.WriteIntElement("Int", -2147483647 - 1);
        writer.WriteDoubleElement("Double", 0.1);
        writer.WriteBooleanElement("Bool", true);
        writer.StartElement("List");
        for (int i = 0; i < 3; ++i)
        {
            writer.StartElement("Entry");
            writer.WriteIntElement("Index", i);
            writer.EndElement();
        }
        writer.EndElement();
        writer.EndElement();
        ASSERT_TRUE(writer.Commit());
    }

    // The reads follow the order of the writes. The exact comparison of the double holds because
    // 0.1 survives six significant digits; 123.456789 would come back as 123.457.
    XmlReader reader(path);
    reader.StartElement("Case");
    EXPECT_EQ(reader.ReadTextElement("Name"), "a<&>b");
    EXPECT_EQ(reader.ReadTextElement("Escaped"), "&amp; stays &amp;");
    EXPECT_EQ(reader.ReadTextElement("Empty"), "");
    EXPECT_EQ(reader.ReadIntElement("Int"), -2147483647 - 1);
    EXPECT_EQ(reader.ReadDoubleElement("Double"), 0.1);
    EXPECT_TRUE(reader.ReadBooleanElement("Bool"));
    reader.StartElement("List");
    reader.StartList("Entry");
    std::vector<int> indexes;
    // MoveToNextListItem() has to come before each item, the first included, and its false result
    // ends the loop after three entries.
    while (reader.MoveToNextListItem())
    {
        indexes.push_back(reader.ReadIntElement("Index"));
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
}

TEST(XmlWriterTest, TextThatXmlCannotHoldFailsTheWriteAndKeepsTheOldFile)
{
    struct Unwritable
    {
        const char* what;
        std::string value;
    };
    const Unwritable unwritables[] = {
        {"a control character", "Bell\x07"},
        {"a zero byte", std::string("zero\0byte", 9)},
        {"a byte that is no UTF-8", "caf\xE9"},
        {"a lone continuation byte", "\x80"},
        {"an overlong form", "\xC0\xAF"},
        {"a sequence cut short", "\xE2\x82"},
        {"a surrogate", "\xED\xA0\x80"},
        {"a code point past U+10FFFF", "\xF4\x90\x80\x80"},
        {"U+FFFE", "\xEF\xBF\xBE"},
    };
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "DialogsSeenList.xml";
    WriteWholeFile(path, "old contents");
    for (const Unwritable& u : unwritables)
    {
        SCOPED_TRACE(u.what);
        {
            XmlWriter writer(path);
            writer.StartElement("DialogsSeenList");
            writer.WriteTextElement("Id", "fine");
            // The bad value comes after a good one and before EndElement(), so the failure has to
            // be remembered until Commit(), and the error has to name the element it came from.
            writer.WriteTextElement("Id", u.value);
            writer.EndElement();
            EXPECT_FALSE(writer.Commit());
            EXPECT_NE(writer.GetError().find("\"Id\""), std::string::npos) << writer.GetError();
        }
        // A writer left to commit itself fails the same way.
        {
            XmlWriter writer(path);
            writer.WriteTextElement("Id", u.value);
        }
        EXPECT_EQ(ReadWholeFile(path), "old contents");
    }
}

TEST(XmlWriterTest, TabsLineEndsAndEveryUtf8CharacterAreWritten)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "text.xml";
    // The last character is U+10FFFF, the highest code point there is; the test above refuses the
    // one right after it, F4 90 80 80. The comparison is on the file's bytes, so tab, line feed
    // and carriage return must be stored raw.
    const std::string value = "tab\tline\nreturn\r caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8D \xF4\x8F\xBF\xBF";
    {
        XmlWriter writer(path);
        writer.WriteTextElement("Text", value);
        EXPECT_TRUE(writer.Commit());
        EXPECT_EQ(writer.GetError(), "");
    }
    EXPECT_EQ(ReadWholeFile(path), gDeclaration + "<Text>" + value + "</Text>");
}

TEST(XmlWriterTest, AWriterNeverCommittedCommitsWhenDestroyed)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Config.xml";
    {
        XmlWriter writer(path);
        writer.WriteBooleanElement("EnableHints", false);
    }
    EXPECT_EQ(ReadWholeFile(path), gDeclaration + "<EnableHints>false</EnableHints>");
}

TEST(XmlWriterTest, AnExceptionLeavingTheSaveKeepsThePreviousFile)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "00000000-0000-0000-0000-000000000000.sav";
    WriteWholeFile(path, "previous save");
    try
    {
        XmlWriter writer(path);
        writer.StartElement("Case");
        // The throw destroys the writer during unwinding with "Case" still open. Its destructor
        // must then skip the commit it makes on a normal exit, or half a document would replace
        // the save.
        throw std::runtime_error("the save failed half-way");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(ReadWholeFile(path), "previous save");
}

TEST(XmlWriterTest, AFailedWriteOnAFullDiskKeepsTheOldFileAndReportsFailure)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Config.xml";
    WriteWholeFile(path, "old contents");
    {
        XmlWriter writer(path);
        writer.WriteTextElement("Text", std::string(4096, 'x'));
        // Declared after the writer, so it is gone before the writer's destructor runs. The old
        // contents must survive that too, so a failed Commit() must not be followed by a second
        // attempt on destruction.
        testsupport::ScopedFileSizeLimit fullDisk(16);
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    // The old file being the only entry shows that the failed write leaves no partial file beside
    // it.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()), std::vector<std::string>{"Config.xml"});
}

TEST(XmlWriterTest, AFailedWriteInAReadOnlyFolderKeepsTheOldFileAndReportsFailure)
{
    // Root bypasses the permission bits, so the chmod below would not make the write fail.
    if (geteuid() == 0)
    {
        GTEST_SKIP() << "root writes into read-only folders; the full-disk test covers failure";
    }
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "CompletedCases.xml";
    WriteWholeFile(path, "old contents");
    // Without write permission on the folder no entry can be created or renamed in it, though an
    // existing file could still be overwritten in place. The failure expected below therefore
    // relies on Commit() not writing straight into the old file.
    chmod(folder.Path().c_str(), 0555);
    {
        XmlWriter writer(path);
        writer.WriteTextElement("Text", "new");
        EXPECT_FALSE(writer.Commit());
    }
    // Restored only after the writer is destroyed, so its destructor also meets the read-only
    // folder, and before the folder object goes, since deleting its file needs write permission.
    chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(ReadWholeFile(path), "old contents");
}

TEST(XmlWriterTest, AWriteIntoAMissingFolderReportsFailure)
{
    TemporaryFolder folder;
    XmlWriter writer(folder.PathWithSlash() + "missing/version.xml");
    EXPECT_FALSE(writer.Commit());
}

TEST(XmlWriterTest, AContentNamedFileIsNamedByTheDigestOfItsText)
{
    TemporaryFolder folder;
    {
        XmlWriter writer(folder.PathWithSlash(), ".sav");
        // The SHA-256 digest of the declaration alone begins 12c29731e40adc0c969c3ed5c6240389.
        EXPECT_EQ(writer.GetFilePath(), folder.PathWithSlash() + "12C29731-E40A-5C0C-969C-3ED5C6240389.sav");
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadWholeFile(folder.Path() / "12C29731-E40A-5C0C-969C-3ED5C6240389.sav"), gDeclaration);
}

TEST(XmlWriterTest, TheSameContentGetsTheSameNameAndAnyChangeAnother)
{
    TemporaryFolder folder;
    auto nameOf = [&](const std::string& saveName) {
        XmlWriter writer(folder.PathWithSlash() + "save-", ".sav");
        writer.StartElement("CaseMetadata");
        writer.WriteTextElement("SaveName", saveName);
        writer.EndElement();
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // returns a string.
        EXPECT_TRUE(writer.Commit());
        return writer.GetFilePath();
    };
    const std::string first = nameOf("Before the trial");
    EXPECT_EQ(nameOf("Before the trial"), first);
    const std::string other = nameOf("Before the trial!");
    EXPECT_NE(other, first);
    // 36 is 32 hex digits plus 4 hyphens, and 4 is the length of ".sav".
    EXPECT_EQ(first.size(), (folder.PathWithSlash() + "save-").size() + 36 + 4);
    EXPECT_EQ(first.substr(first.size() - 4), ".sav");
    // Three commits leave two files: the repeated content landed on its own existing name, and
    // that commit still had to report success.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()).size(), 2u);
}
