// Reads the content manifest: one entry a line, "#" starts a comment.
#include "ContentManifest.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace content
{

namespace
{

struct KindName
{
    const char* name;
    EntryKind kind;
};

const KindName gKindNames[] = {
    {"font", EntryKind::Font},   {"image", EntryKind::Image}, {"grid", EntryKind::Grid},
    {"rows", EntryKind::Rows},   {"sound", EntryKind::Sound}, {"video", EntryKind::Video},
    {"metadata", EntryKind::Metadata},
};

class LineError
{
public:
    LineError(std::string where, int line) : where(std::move(where)), line(line) {}

    [[noreturn]] void Raise(const std::string& message) const
    {
        throw QuillmereException(where + ":" + std::to_string(line) + ": " + message);
    }

private:
    std::string where;
    int line;
};

int ParsePositive(const std::string& text, const LineError& error)
{
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit))
    {
        error.Raise("\"" + text + "\" is not a positive whole number");
    }
    const int value = std::stoi(text);
    if (value <= 0)
    {
        error.Raise("\"" + text + "\" is not a positive whole number");
    }
    return value;
}

// "WxH" or "WxHxN".
std::vector<int> ParseDimensions(const std::string& text, size_t parts, const LineError& error)
{
    std::vector<int> values;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, 'x'))
    {
        values.push_back(ParsePositive(part, error));
    }
    if (values.size() != parts)
    {
        error.Raise("\"" + text + "\" should have " + std::to_string(parts) + " numbers joined by \"x\"");
    }
    return values;
}

unsigned ParseColour(const std::string& text, const LineError& error)
{
    if ((text.size() != 6 && text.size() != 8) || !std::all_of(text.begin(), text.end(), ::isxdigit))
    {
        error.Raise("colour \"" + text + "\" should be RRGGBB or RRGGBBAA");
    }
    unsigned value = static_cast<unsigned>(std::stoul(text, nullptr, 16));
    return text.size() == 6 ? (value << 8) | 0xFF : value;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Entry names are read by the game as archive names: relative, "/" separated, no empty or ".." steps.
void CheckPath(const ManifestEntry& entry, const LineError& error)
{
    const std::string& path = entry.path;
    if (entry.kind == EntryKind::Metadata)
    {
        if (path.find('/') != std::string::npos)
        {
            error.Raise("a metadata picture is named by its element, not a path");
        }
        return;
    }
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos ||
        path.find("//") != std::string::npos || ("/" + path + "/").find("/../") != std::string::npos ||
        ("/" + path + "/").find("/./") != std::string::npos)
    {
        error.Raise("\"" + path + "\" is not a relative archive name");
    }
    const std::string lowered = Lowered(path);
    if (lowered == "case.xml" || lowered == "casemetadata.xml")
    {
        error.Raise("\"" + path + "\" is written by the case builder, never listed");
    }
    if (!EndsWith(lowered, ExtensionOf(entry.kind)))
    {
        error.Raise("\"" + path + "\" should end in " + ExtensionOf(entry.kind));
    }
}

}

const char* ExtensionOf(EntryKind kind)
{
    switch (kind)
    {
    case EntryKind::Font:
        return ".ttf";
    case EntryKind::Sound:
        return ".ogg";
    case EntryKind::Video:
        return ".mov";
    case EntryKind::Image:
    case EntryKind::Grid:
    case EntryKind::Rows:
    case EntryKind::Metadata:
        return ".png";
    }
    return "";
}

std::vector<SheetCell> ManifestEntry::Cells() const
{
    std::vector<SheetCell> cells;
    if (kind == EntryKind::Grid)
    {
        for (int i = 0; i < cellCount; ++i)
        {
            cells.push_back({cellWidth * (i % columns), cellHeight * (i / columns), cellWidth, cellHeight,
                             firstNumber + i, i / columns});
        }
    }
    else if (kind == EntryKind::Rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
        {
            for (int i = 0; i < rows[r].count; ++i)
            {
                cells.push_back({rows[r].cellWidth * i, rows[r].y, rows[r].cellWidth, rows[r].cellHeight,
                                 firstNumber + i, static_cast<int>(r)});
            }
        }
    }
    return cells;
}

std::vector<ManifestEntry> ParseManifest(const std::string& text, const std::string& nameForMessages)
{
    std::vector<ManifestEntry> entries;
    std::map<std::string, int> lineByLoweredPath;
    std::stringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        const LineError error(nameForMessages, lineNumber);
        line = line.substr(0, line.find('#'));
        std::stringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word)
        {
            fields.push_back(word);
        }
        if (fields.empty())
        {
            continue;
        }
        if (fields.size() < 2)
        {
            error.Raise("an entry needs a kind and a name");
        }

        ManifestEntry entry;
        entry.line = lineNumber;
        entry.path = fields[1];
        const auto kindName = std::find_if(std::begin(gKindNames), std::end(gKindNames),
                                           [&](const KindName& k) { return fields[0] == k.name; });
        if (kindName == std::end(gKindNames))
        {
            error.Raise("unknown kind \"" + fields[0] + "\"");
        }
        entry.kind = kindName->kind;
        CheckPath(entry, error);

        std::vector<std::string> plain;
        std::map<std::string, std::string> options;
        for (size_t i = 2; i < fields.size(); ++i)
        {
            const size_t equals = fields[i].find('=');
            if (equals == std::string::npos)
            {
                plain.push_back(fields[i]);
            }
            else if (!options.emplace(fields[i].substr(0, equals), fields[i].substr(equals + 1)).second)
            {
                error.Raise("option \"" + fields[i].substr(0, equals) + "\" given twice");
            }
        }
        auto take = [&](const std::string& name) {
            const auto found = options.find(name);
            if (found == options.end())
            {
                error.Raise("missing " + name + "=");
            }
            std::string value = found->second;
            options.erase(found);
            return value;
        };
        auto takeIf = [&](const std::string& name) {
            const auto found = options.find(name);
            std::string value = found == options.end() ? std::string() : found->second;
            if (found != options.end())
            {
                options.erase(found);
            }
            return value;
        };
        auto takeFlag = [&](const std::string& name) {
            const auto found = std::find(plain.begin(), plain.end(), name);
            if (found == plain.end())
            {
                return false;
            }
            plain.erase(found);
            return true;
        };
        auto takeSize = [&]() {
            if (plain.empty())
            {
                error.Raise("missing the size WIDTHxHEIGHT");
            }
            const std::vector<int> size = ParseDimensions(plain.front(), 2, error);
            plain.erase(plain.begin());
            entry.width = size[0];
            entry.height = size[1];
        };

        switch (entry.kind)
        {
        case EntryKind::Font:
            entry.source = take("source");
            if (entry.source.empty() || entry.source.find("..") != std::string::npos || entry.source.front() == '/')
            {
                error.Raise("a font source is a path inside the system's font folder");
            }
            break;
        case EntryKind::Image:
        case EntryKind::Metadata:
            takeSize();
            break;
        case EntryKind::Grid:
        {
            const std::vector<int> cell = ParseDimensions(take("cell"), 2, error);
            entry.cellWidth = cell[0];
            entry.cellHeight = cell[1];
            entry.columns = ParsePositive(take("columns"), error);
            entry.cellCount = ParsePositive(take("cells"), error);
            const std::string first = takeIf("first");
            entry.firstNumber = first == "0" ? 0 : first.empty() ? 1 : ParsePositive(first, error);
            entry.width = entry.cellWidth * std::min(entry.columns, entry.cellCount);
            entry.height = entry.cellHeight * ((entry.cellCount + entry.columns - 1) / entry.columns);
            break;
        }
        case EntryKind::Rows:
        {
            if (plain.empty())
            {
                error.Raise("a rows sheet needs at least one row WIDTHxHEIGHTxCOUNT");
            }
            for (const std::string& rowText : plain)
            {
                const std::vector<int> row = ParseDimensions(rowText, 3, error);
                entry.rows.push_back({entry.height, row[0], row[1], row[2]});
                entry.width = std::max(entry.width, row[0] * row[2]);
                entry.height += row[1];
            }
            plain.clear();
            break;
        }
        case EntryKind::Sound:
        {
            std::stringstream pitches(take("tone"));
            std::string pitch;
            while (std::getline(pitches, pitch, ','))
            {
                entry.pitches.push_back(ParsePositive(pitch, error));
            }
            entry.milliseconds = ParsePositive(take("ms"), error);
            break;
        }
        case EntryKind::Video:
            takeSize();
            entry.frameCount = ParsePositive(take("frames"), error);
            entry.milliseconds = ParsePositive(take("ms"), error);
            entry.hasAlpha = takeFlag("alpha");
            entry.loops = takeFlag("loop");
            break;
        }
        const std::string area = takeIf("area");
        if (!area.empty())
        {
            std::vector<int> rectangle;
            std::stringstream parts(area);
            std::string part;
            while (std::getline(parts, part, ','))
            {
                rectangle.push_back(part == "0" ? 0 : ParsePositive(part, error));
            }
            if (entry.kind != EntryKind::Image || rectangle.size() != 4 || rectangle[2] == 0 || rectangle[3] == 0 ||
                rectangle[0] + rectangle[2] > entry.width || rectangle[1] + rectangle[3] > entry.height)
            {
                error.Raise("area= is X,Y,WIDTH,HEIGHT inside the picture");
            }
            entry.area = {rectangle[0], rectangle[1], rectangle[2], rectangle[3], 0, 0};
        }
        const std::string colour = takeIf("colour");
        if (!colour.empty())
        {
            entry.colour = ParseColour(colour, error);
        }
        if (!plain.empty())
        {
            error.Raise("unexpected \"" + plain.front() + "\"");
        }
        if (!options.empty())
        {
            error.Raise("unknown option \"" + options.begin()->first + "\"");
        }
        // The game finds archive entries without regard to letter case, so two names differing only in case clash.
        const auto [previous, isNew] = lineByLoweredPath.emplace(Lowered(entry.path), lineNumber);
        if (!isNew)
        {
            error.Raise("\"" + entry.path + "\" is already listed on line " + std::to_string(previous->second));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ManifestEntry> ReadManifest(const std::string& path)
{
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text)
    {
        throw QuillmereException("Couldn't read the manifest " + path);
    }
    return ParseManifest(*text, path);
}

}
