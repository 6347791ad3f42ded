// Loading documents from SDL streams: length, line ends, zero bytes and the fixed errors.
#include "foundation/XmlDocument.h"

#include "foundation/QuillmereException.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <string>

using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

// The text of the only child element of the document's first element.
std::string TextOfFirstChild(const XmlDocument& document)
{
    // pugixml answers a missing node with an empty handle, so a document without this child gives
    // "" here and not a crash.
    return document.GetRoot().first_child().first_child().text().get();
}

// SDL_RWFromConstMem reads from the caller's memory without copying it, so the bytes and the
// stream over them live and die together in one object.
class Stream
{
public:
    // The stream must point into the member, hence "this->bytes": the parameter has the same name
    // and is gone when the constructor returns.
    explicit Stream(const std::string& bytes)
        : bytes(bytes), stream(SDL_RWFromConstMem(this->bytes.data(), static_cast<int>(this->bytes.size())))
    {
    }
    ~Stream() { SDL_RWclose(stream); }
    SDL_RWops* Get() const { return stream; }

private:
    // Declared before the stream because members are initialised in this order, and the stream's
    // initialiser already needs the bytes in place.
    std::string bytes;
    SDL_RWops* stream;
};

}

TEST(XmlDocumentTest, StreamsWithAnyLineEndsParseAlike)
{
    // One document with its line ends written as "\n", "\r\n" and "\r". Text, CDATA and comment
    // must each come out with "\n" alone, so the checks below are the same for all three.
    const std::string documents[] = {
        "<A>\n<B>one\ntwo</B>\n<C><![CDATA[x\n\ny]]></C><!--a\nb--></A>",
        "<A>\r\n<B>one\r\ntwo</B>\r\n<C><![CDATA[x\r\n\r\ny]]></C><!--a\r\nb--></A>",
        "<A>\r<B>one\rtwo</B>\r<C><![CDATA[x\r\ry]]></C><!--a\rb--></A>",
    };
    for (const std::string& text : documents)
    {
        SCOPED_TRACE(text);
        Stream stream(text);
        XmlDocument document;
        ASSERT_TRUE(document.TryLoadFileFromRWops(stream.Get())) << document.GetErrorDetails();
        const pugi::xml_node root = document.GetRoot().first_child();
        EXPECT_STREQ(root.child("B").first_child().value(), "one\ntwo");
        EXPECT_STREQ(root.child("C").first_child().value(), "x\n\ny");
        // The comment is the last child of A, so this also holds the parser to keeping comments in
        // the tree.
        EXPECT_STREQ(root.last_child().value(), "a\nb");
    }
}

TEST(XmlDocumentTest, BytesAfterAZeroByteAreIgnored)
{
    // The explicit length carries the bytes past the zero, where a string made from the bare
    // literal would stop: 18 of markup, the zero, 7 of "<broken" and the literal's own terminator
    // make 27.
    Stream stream(std::string("<A><B>kept</B></A>\0<broken", 27));
    XmlDocument document;
    ASSERT_TRUE(document.TryLoadFileFromRWops(stream.Get())) << document.GetErrorDetails();
    EXPECT_EQ(TextOfFirstChild(document), "kept");
}

TEST(XmlDocumentTest, AStreamOfLengthZeroIsAnEmptyDocument)
{
    // An empty file stands in for an empty memory stream, since SDL_RWFromConstMem refuses a size
    // of zero.
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "empty.xml";
    WriteWholeFile(path, "");
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    XmlDocument document;
    EXPECT_FALSE(document.TryLoadFileFromRWops(stream));
    EXPECT_EQ(document.GetErrorDescription(), "Error document empty.");
    try
    {
        document.LoadFileFromRWops(stream);
        // ADD_FAILURE lets the test run on, so the stream is still closed at the end.
        ADD_FAILURE() << "no exception";
    }
    catch (const QuillmereException& e)
    {
        // An empty document has no place to point at, so line and column stay 0, and a stream has
        // no path to name.
        EXPECT_STREQ(e.what(), "Couldn't load from SDL_RWops input source\nDescription: Error document empty.\n"
                               "File: <unnamed-file>\nLine: 0\nColumn: 0");
    }
    SDL_RWclose(stream);
}

TEST(XmlDocumentTest, AStreamThatCannotBeReadFailsToOpen)
{
    // Claims 100 bytes but delivers none.
    SDL_RWops* stream = SDL_AllocRW();
    ASSERT_NE(stream, nullptr);
    // Seek and read are the only callbacks set on this stream, so the load has to manage with
    // these two: the end lies at 100, yet a read delivers nothing.
    stream->seek = [](SDL_RWops*, Sint64, int whence) -> Sint64 { return whence == RW_SEEK_END ? 100 : 0; };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    XmlDocument document;
    EXPECT_FALSE(document.TryLoadFileFromRWops(stream));
    EXPECT_EQ(document.GetErrorDescription(), "Failed to open file");
    // SDL_FreeRW releases the structure alone. SDL_RWclose would go through the close callback,
    // which was not set here.
    SDL_FreeRW(stream);
}

TEST(XmlDocumentTest, NoStreamFailsToOpen)
{
    XmlDocument document;
    EXPECT_FALSE(document.TryLoadFileFromRWops(nullptr));
    EXPECT_EQ(document.GetErrorDescription(), "Failed to open file");
}

namespace
{

// Selects the entry point in LoadFrom, so that one table of documents can be run through all three
// and must give the same results.
enum class Source
{
    Text,
    File,
    Stream,
};

// Loads the bytes into the document from the source, within the limits.
bool LoadFrom(Source source, const std::string& bytes, XmlDocument& document,
              const XmlDocumentLimits& limits = gDefaultDocumentLimits)
{
    switch (source)
    {
    case Source::Text:
        return document.Parse(bytes, limits);
    case Source::File:
    {
        // Folder and file object are local, and so is the stream below. They are gone when the
        // caller looks at the document, which must hold its whole tree and error by then.
        TemporaryFolder folder;
        const std::string path = folder.PathWithSlash() + "document.xml";
        WriteWholeFile(path, bytes);
        return document.LoadFile(path, limits);
    }
    case Source::Stream:
    {
        Stream stream(bytes);
        return document.TryLoadFileFromRWops(stream.Get(), limits);
    }
    }
    // Reached only by a value that is none of the enumerators; each case above returns by itself.
    return false;
}

const Source gSources[] = {Source::Text, Source::File, Source::Stream};

}

TEST(XmlDocumentTest, ErrorLinesCountEveryKindOfLineEnd)
{
    struct PositionCase
    {
        std::string text;
        int line;
        int column;
    };
    // The position is that of the mismatched name, counted in the text as it was before the parser rewrote it
    // (line ends and entities on the way there).
    const PositionCase cases[] = {
        {"<A>\n\n<B></A>", 3, 6},
        {"<A>\r\n\r\n<B></A>", 3, 6},
        {"<A>\r\r<B></A>", 3, 6},
        {"<A>\r\n<B>\r\n&amp;&#65;\r\n</B>\r\n</C>", 5, 3},
    };
    for (const Source source : gSources)
    {
        for (const PositionCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            SCOPED_TRACE(static_cast<int>(source));
            XmlDocument document;
            EXPECT_FALSE(LoadFrom(source, c.text, document));
            EXPECT_EQ(document.GetErrorDescription(), "Start-end tags mismatch");
            EXPECT_EQ(document.GetErrorLine(), c.line) << document.GetErrorDetails();
            EXPECT_EQ(document.GetErrorColumn(), c.column) << document.GetErrorDetails();
            EXPECT_FALSE(document.GetRoot().first_child()) << "a failed parse keeps no partial tree";
        }
    }
}

struct LimitCase
{
    std::string text;
    const char* error;  // nullptr: parses
};

TEST(XmlDocumentTest, EverySourceRefusesWhatPassesItsLimits)
{
    // Small enough to reach by hand. A document may fill a limit exactly; only one byte or one
    // counted node more is refused.
    const XmlDocumentLimits limits{.maxBytes = 40, .maxNodes = 10};
    const char* const tooLarge = "The document is larger than 40 bytes.";
    const char* const tooManyNodes = "The document would parse to more than 10 nodes.";
    // The count is two for a "<", one for a "=" and one for the end. A fifth "<" gives 11 and is
    // refused, one attribute gives 10 and passes, a second gives 11. For the size, 6 + 27 + 7 is
    // 40 and passes, and one more "x" makes 41.
    const LimitCase cases[] = {
        // Four "<", each opening a node and perhaps followed by a text, and one for the end: 9.
        {"<A><B>x</B></A>", nullptr},
        {"<A><B>x</B><C/></A>", tooManyNodes},
        // Every "=" may give an attribute.
        {"<A b=\"1\"><B>x</B></A>", nullptr},
        {"<A b=\"1\" c=\"2\"><B>x</B></A>", tooManyNodes},
        {"<Root>" + std::string(27, 'x') + "</Root>", nullptr},
        {"<Root>" + std::string(28, 'x') + "</Root>", tooLarge},
        // What follows a zero byte counts for the size, though it is never parsed, and not for the count.
        {std::string("<A>x</A>\0", 9) + std::string(31, 'x'), nullptr},
        {std::string("<A>x</A>\0", 9) + std::string(32, 'x'), tooLarge},
        {std::string("<A>x</A>\0", 9) + "<<<<<<<<<<<", nullptr},
    };
    for (const Source source : gSources)
    {
        for (const LimitCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            SCOPED_TRACE(static_cast<int>(source));
            XmlDocument document;
            EXPECT_EQ(LoadFrom(source, c.text, document, limits), c.error == nullptr) << document.GetErrorDetails();
            EXPECT_EQ(document.GetErrorDescription(), c.error == nullptr ? "" : c.error);
            // A refused document must be left without a tree, just like one that fails to parse.
            EXPECT_EQ(document.GetRoot().first_child() != pugi::xml_node(), c.error == nullptr);
        }
    }
}

TEST(XmlDocumentTest, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    TemporaryFolder folder;
    const std::string fifo = folder.PathWithSlash() + "fifo.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    XmlDocument document;
    // No writer ever opens the pipe: a read that waited for one would never return.
    EXPECT_FALSE(document.LoadFile(fifo));
    EXPECT_EQ(document.GetErrorDescription(), "Failed to open file");
    // This device can be opened but never ends, so reading it to its end would not finish either.
    EXPECT_FALSE(document.LoadFile("/dev/zero"));
    EXPECT_EQ(document.GetErrorDescription(), "Failed to open file");
}

TEST(XmlDocumentTest, AZeroByteEndsTheTextWhereverItStands)
{
    XmlDocument document;
    // What counts is the text before the zero: "<A>x" is left unclosed and fails, while in the
    // next line "<A>x</A>" is complete and the garbage does no harm.
    EXPECT_FALSE(document.Parse(std::string("<A>x\0y</A>", 10)));
    EXPECT_TRUE(document.Parse(std::string("<A>x</A>\0\0garbage<", 18)));
    // Nothing stands before the zero. This parse comes last because the description checked next
    // is that of the latest attempt.
    EXPECT_FALSE(document.Parse(std::string("\0<A>x</A>", 9)));
    EXPECT_EQ(document.GetErrorDescription(), "Error document empty.");
}

TEST(XmlDocumentTest, AMalformedStreamThrowsWithThePosition)
{
    Stream stream("<A>\r\n<B></A>");
    XmlDocument document;
    try
    {
        document.LoadFileFromRWops(stream.Get());
        FAIL() << "no exception";
    }
    catch (const QuillmereException& e)
    {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix. The parser's own description and the column are left open.
        EXPECT_EQ(message.rfind("Couldn't load from SDL_RWops input source\nDescription: ", 0), 0u) << message;
        EXPECT_NE(message.find("\nFile: <unnamed-file>\nLine: 2\nColumn: "), std::string::npos) << message;
    }
    EXPECT_FALSE(document.GetRoot().first_child()) << "a failed parse keeps no partial tree";
}

TEST(XmlDocumentTest, LoadingLeavesTheStreamOpenAndReloadsFromItsStart)
{
    Stream stream("<A><B>again</B></A>");
    XmlDocument document;
    ASSERT_TRUE(document.TryLoadFileFromRWops(stream.Get()));
    // The first load has moved the stream's position, so the second succeeds only if the load goes
    // back to the start itself.
    ASSERT_TRUE(document.TryLoadFileFromRWops(stream.Get()));
    EXPECT_EQ(TextOfFirstChild(document), "again");
    // Had the second load added to the tree, a second A would stand beside the first.
    EXPECT_EQ(document.GetRoot().first_child().next_sibling(), pugi::xml_node())
        << "the second load replaced the first";
}
