// The two word wrappers of the panels and the notification box.
#include "ui/TextWrapping.h"

#include "foundation/Font.h"
#include "foundation/Utilities.h"


std::vector<std::string> WrapByPieces(const Font* font, const std::string& text, int limit)
{
    std::vector<std::string> lines;
    if (font == nullptr)
    {
        return lines;
    }
    std::string line;
    int width = 0;
    // Whether a word is on the line. A line of empty words is still empty text: its next word gets no blank and,
    // however wide, stays on it.
    bool hasWord = false;
    for (const std::string& word : Split(text, ' '))
    {
        std::string piece = line.empty() ? word : " " + word;
        int pieceWidth = font->GetWidth(piece);
        if (!line.empty() && width + pieceWidth >= limit)
        {
            lines.push_back(line);
            line.clear();
            width = 0;
            piece = word;
            pieceWidth = font->GetWidth(piece);
        }
        // A word that does not fit even on a line of its own is placed there all the same.
        line += piece;
        width += pieceWidth;
        hasWord = true;
    }
    if (hasWord)
    {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> WrapByWholeLine(const Font* font, const std::string& text, int limit)
{
    std::vector<std::string> lines;
    if (font == nullptr)
    {
        return lines;
    }
    std::string line;
    for (const std::string& word : Split(text, ' '))
    {
        if (font->GetWidth(line + " " + word) > limit)
        {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty())
        {
            line += ' ';
        }
        line += word;
    }
    lines.push_back(line);
    return lines;
}
