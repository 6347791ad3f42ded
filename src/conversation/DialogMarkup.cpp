// The dialog markup: wrapping a line to the dialog box, turning its tags into timed events and colour runs, and the
// plain text the tags leave for measuring.
#include "conversation/Dialog.h"

#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "foundation/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace
{

using namespace std::string_view_literals;

const std::string gMouthOnTag = "{Mouth:On}";

// Tag names are compared in ASCII; the locale has no say in the markup.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Tag
{
    std::string name;  // lower case
    std::string argument;
    bool hasArgument = false;
};

// The content between the braces: the name before the first colon, the argument up to the next one.
Tag ReadTag(const std::string& working, std::size_t open, std::size_t close)
{
    Tag tag;
    const std::size_t contentStart = open + 1;
    const std::size_t firstColon = working.find(':', contentStart);
    const std::size_t nameEnd = firstColon < close ? firstColon : close;
    tag.name.assign(working, contentStart, nameEnd - contentStart);
    for (char& c : tag.name)
    {
        c = LowerAscii(c);
    }
    if (firstColon < close)
    {
        const std::size_t secondColon = working.find(':', firstColon + 1);
        const std::size_t argumentEnd = secondColon < close ? secondColon : close;
        tag.argument.assign(working, firstColon + 1, argumentEnd - firstColon - 1);
        // As the text is split at colons, an empty argument is no argument.
        tag.hasArgument = !tag.argument.empty();
    }
    return tag;
}

// The leading decimal number of the text; 0 without one, and for what is not a finite number.
double ReadNumber(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

bool IsPunctuation(std::string_view name)
{
    return name == "fullstop"sv || name == "halfstop"sv || name == "ellipsis"sv;
}

// Whether the tag between the braces is a punctuation tag, read without copying its name (measuring runs often).
bool NamesPunctuation(const std::string& working, std::size_t open, std::size_t close)
{
    std::size_t nameEnd = open + 1;
    while (nameEnd < close && working[nameEnd] != ':')
    {
        ++nameEnd;
    }
    const std::size_t length = nameEnd - open - 1;
    if (length != 8)
    {
        return false;
    }
    char name[8];
    for (std::size_t i = 0; i < length; ++i)
    {
        name[i] = LowerAscii(working[open + 1 + i]);
    }
    return IsPunctuation(std::string_view(name, length));
}

std::string PunctuationText(const Tag& tag)
{
    if (tag.name == "ellipsis")
    {
        return "...";
    }
    if (tag.hasArgument)
    {
        return tag.argument;
    }
    return tag.name == "fullstop" ? "." : ",";
}

// The message names the tag as the line has it, so that a case author finds it.
[[noreturn]] void FailUnknownEvent(std::string_view tagText)
{
    throw QuillmereException("Unknown event. The tag is \"" + std::string(tagText) + "\".");
}

bool HasTag(std::string_view text)
{
    bool open = false;
    bool close = false;
    for (const char c : text)
    {
        open = open || c == '{';
        close = close || c == '}';
    }
    return open && close;
}

// A word between spaces, and whether it holds both braces (only then can it hold a tag).
struct Word
{
    std::string_view text;
    bool hasTag;
};

// The words between spaces, as Split gives them: adjacent spaces give an empty word, a space at the very end gives
// no empty last word. Views into the text, which outlives them.
std::vector<Word> SplitWords(std::string_view text)
{
    std::vector<Word> words;
    words.reserve(text.size() / 4 + 1);
    std::size_t start = 0;
    bool open = false;
    bool close = false;
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == ' ')
        {
            if (i < text.size() || start < text.size())
            {
                words.push_back({text.substr(start, i - start), open && close});
            }
            start = i + 1;
            open = false;
            close = false;
        }
        else
        {
            open = open || text[i] == '{';
            close = close || text[i] == '}';
        }
    }
    return words;
}

// Measures pieces (a separator and a word) as shown, reusing one buffer so that untagged words allocate nothing.
class PieceMeasure
{
public:
    explicit PieceMeasure(const Font* font) : font(font) { shown.reserve(64); }

    int Width(std::string_view separator, std::string_view word) { return Width(separator, word, HasTag(word)); }

    int Width(std::string_view separator, std::string_view word, bool hasTag)
    {
        if (font == nullptr)
        {
            return 0;
        }
        shown.assign(separator);
        shown.append(word);
        if (hasTag)
        {
            Dialog::StripEventsInPlace(shown);
        }
        return font->GetWidth(shown);
    }

    // Where a word wider than the line is cut: the longest prefix that fits, a tag never split and moved whole
    // before the next character is measured, and at least one character (a character wider than the line stands
    // alone).
    std::size_t FindBreak(std::string_view separator, std::string_view word, double availableWidth)
    {
        std::size_t cut = 0;
        bool hasLetter = false;
        while (cut < word.size())
        {
            if (word[cut] == '{')
            {
                const std::size_t close = word.find('}', cut);
                if (close != std::string_view::npos)
                {
                    cut = close + 1;
                    continue;
                }
            }
            const std::size_t next = cut + 1;
            if (hasLetter && Width(separator, word.substr(0, next)) > availableWidth)
            {
                break;
            }
            cut = next;
            hasLetter = true;
        }
        return cut;
    }

private:
    const Font* font;
    std::string shown;
};

}

std::string Dialog::StripEvents(const std::string& text)
{
    std::string working = text;
    StripEventsInPlace(working);
    return working;
}

void Dialog::StripEventsInPlace(std::string& working)
{
    for (;;)
    {
        const std::size_t open = working.find('{');
        if (open == std::string::npos)
        {
            return;
        }
        const std::size_t close = working.find('}');
        if (close == std::string::npos)
        {
            return;
        }
        if (close < open)
        {
            // Such text fails in the parser; measuring only drops the stray brace.
            working.erase(close, 1);
            continue;
        }
        if (NamesPunctuation(working, open, close))
        {
            working.replace(open, close - open + 1, PunctuationText(ReadTag(working, open, close)));
        }
        else
        {
            working.erase(open, close - open + 1);
        }
    }
}

std::string Dialog::ParseEvents(Dialog& dialog, int basePosition, std::string piece, std::string& carry)
{
    ParseTarget target{&dialog, dialog.events, dialog.colorRanges, dialog.styleStack, dialog.styleStartPosition};
    ParseInto(target, basePosition, piece, carry);
    return piece;
}

void Dialog::CheckMarkup(const std::string& text)
{
    std::vector<std::unique_ptr<DialogEvent>> events;
    std::vector<ColorRange> colorRanges;
    std::deque<int> styleStack{NormalStyle};
    int styleStartPosition = 0;
    ParseTarget target{nullptr, events, colorRanges, styleStack, styleStartPosition};
    std::string carry;
    // Wrapping splits the text at spaces and never inside a word's tags, so the words hold the same tags.
    for (std::string& word : Split(text, ' '))
    {
        ParseInto(target, 0, word, carry);
    }
}

void Dialog::ParseInto(ParseTarget& target, int basePosition, std::string& piece, std::string& carry)
{
    carry.clear();
    Dialog* owner = target.owner;
    std::vector<std::unique_ptr<DialogEvent>>& events = target.events;
    for (;;)
    {
        const std::size_t open = piece.find('{');
        const std::size_t close = piece.find('}');
        if (open == std::string::npos || close == std::string::npos)
        {
            return;
        }
        // A "}" before the first "{" would make the text between them the content of the next tag.
        if (close < open)
        {
            FailUnknownEvent(std::string_view(piece).substr(0, close + 1));
        }
        const Tag tag = ReadTag(piece, open, close);
        const int n = basePosition + static_cast<int>(open);
        const bool endsPiece = close + 1 == piece.size();
        // A reopening tag at the end of its piece hands the reopening to the next word.
        auto reopenMouth = [&](int position) {
            if (endsPiece)
            {
                carry = gMouthOnTag;
            }
            else
            {
                events.push_back(std::make_unique<MouthChangeEvent>(position, owner, true));
            }
        };
        const std::string_view tagText = std::string_view(piece).substr(open, close - open + 1);
        auto requireArgument = [&] {
            if (!tag.hasArgument)
            {
                FailUnknownEvent(tagText);
            }
        };
        std::string replacement;
        const std::string_view name = tag.name;
        if (name == "speed"sv)
        {
            requireArgument();
            events.push_back(std::make_unique<SpeedChangeEvent>(n, owner, ReadNumber(tag.argument)));
        }
        else if (name == "emotion"sv)
        {
            requireArgument();
            events.push_back(std::make_unique<SpeakerEmotionChangeEvent>(n, owner, tag.argument));
        }
        else if (name == "otheremotion"sv)
        {
            requireArgument();
            events.push_back(std::make_unique<OtherEmotionChangeEvent>(n, owner, tag.argument));
        }
        else if (name == "pause"sv || name == "audiopause"sv)
        {
            requireArgument();
            // A negative pause would eat into the pauses after it.
            const double ms = std::max(0.0, ReadNumber(tag.argument));
            if (name == "pause"sv)
            {
                events.push_back(std::make_unique<PauseEvent>(n, owner, ms));
            }
            else
            {
                events.push_back(std::make_unique<AudioPauseEvent>(n, owner, ms));
            }
        }
        else if (name == "mouth"sv)
        {
            requireArgument();
            std::string argument = tag.argument;
            for (char& c : argument)
            {
                c = LowerAscii(c);
            }
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, argument == "on"));
        }
        else if (name == "fullstop"sv || name == "halfstop"sv)
        {
            replacement = PunctuationText(tag);
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            events.push_back(std::make_unique<PauseEvent>(n + 1, owner, name == "fullstop"sv ? 500 : 250));
            reopenMouth(n + 1);
        }
        else if (name == "ellipsis"sv)
        {
            replacement = "...";
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            for (int i = 1; i <= 3; ++i)
            {
                events.push_back(std::make_unique<PauseEvent>(n + i, owner, 150));
            }
            reopenMouth(n + 3);
        }
        else if (name == "aside"sv || name == "emphasis"sv)
        {
            target.colorRanges.push_back({target.styleStack.front(), target.styleStartPosition, n});
            if (name == "aside"sv)
            {
                events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            }
            target.styleStack.push_front(name == "aside"sv ? AsideStyle : EmphasisStyle);
            target.styleStartPosition = n;
        }
        else if (name == "/aside"sv || name == "/emphasis"sv)
        {
            const int style = name == "/aside"sv ? AsideStyle : EmphasisStyle;
            if (target.styleStack.front() == style)
            {
                target.colorRanges.push_back({style, target.styleStartPosition, n});
                if (style == AsideStyle)
                {
                    reopenMouth(n);
                }
                target.styleStack.pop_front();
                target.styleStartPosition = n;
            }
        }
        else if (name == "playsound"sv)
        {
            requireArgument();
            events.push_back(std::make_unique<PlaySoundEvent>(n, owner, tag.argument));
        }
        else if (name == "shake"sv)
        {
            events.push_back(std::make_unique<ShakeEvent>(n, owner));
        }
        else if (name == "screenshake"sv)
        {
            requireArgument();
            events.push_back(
                std::make_unique<ScreenShakeEvent>(n, owner, std::clamp(ReadNumber(tag.argument), 0.0, 100.0)));
        }
        else if (name == "nextframe"sv)
        {
            events.push_back(std::make_unique<NextFrameEvent>(n, owner));
        }
        else if (name == "damageplayer"sv)
        {
            events.push_back(std::make_unique<PlayerDamagedEvent>(n, owner));
        }
        else if (name == "damageopponent"sv)
        {
            events.push_back(std::make_unique<OpponentDamagedEvent>(n, owner));
        }
        else if (name == "playbgm"sv || name == "playbgmpermanently"sv)
        {
            requireArgument();
            events.push_back(std::make_unique<PlayBgmEvent>(n, owner, tag.argument, name == "playbgmpermanently"sv));
        }
        else if (name == "stopbgm"sv || name == "stopbgmpermanently"sv || name == "stopbgminstantly"sv ||
                 name == "stopbgminstantlypermanently"sv)
        {
            const bool isInstant = name.find("instantly"sv) != std::string_view::npos;
            const bool isPermanent = name.find("permanently"sv) != std::string_view::npos;
            events.push_back(std::make_unique<StopBgmEvent>(n, owner, isInstant, isPermanent));
        }
        else if (name == "zoom"sv)
        {
            events.push_back(std::make_unique<ZoomEvent>(n, owner));
        }
        else if (name == "endzoom"sv)
        {
            events.push_back(std::make_unique<EndZoomEvent>(n, owner));
        }
        else if (name == "beginbreakdown"sv)
        {
            events.push_back(std::make_unique<BeginBreakdownEvent>(n, owner));
        }
        else if (name == "endbreakdown"sv)
        {
            events.push_back(std::make_unique<EndBreakdownEvent>(n, owner));
        }
        else
        {
            FailUnknownEvent(tagText);
        }
        piece.replace(open, close - open + 1, replacement);
    }
}

std::unique_ptr<Dialog> Dialog::CreateFromText(const std::string& text, const std::string& voiceFilePath,
                                               int voiceLeadInTimeMs, int delayBeforeContinuingMs,
                                               bool isInterrogation, bool hideInterrogationTabs,
                                               bool isInConfrontation, bool canNavigateBack, bool canNavigateForward,
                                               bool mustPresentEvidence, bool canCancelEvidenceSelection)
{
    auto dialog = std::make_unique<Dialog>(voiceFilePath, voiceLeadInTimeMs, delayBeforeContinuingMs, isInterrogation,
                                           hideInterrogationTabs, isInConfrontation, canNavigateBack,
                                           canNavigateForward, mustPresentEvidence, canCancelEvidenceSelection);
    const double availableWidth = textArea.width - 2 * textPadding;
    const std::vector<Word> words = SplitWords(text);
    PieceMeasure measure(dialogFont);
    dialog->events.reserve(24);

    std::string finished;
    finished.reserve(text.size() + 16);
    std::string parsed;
    std::string carry;
    ParseTarget target{dialog.get(), dialog->events, dialog->colorRanges, dialog->styleStack,
                       dialog->styleStartPosition};
    // The reopening a piece's last tag hands to the next word; the same as "{Mouth:On}" in front of that word.
    bool carriesMouth = false;
    std::size_t wordIndex = 0;
    // What is left of the current word: a word broken over lines is placed piece by piece.
    Word word = words.empty() ? Word{} : words[0];
    while (wordIndex < words.size())
    {
        if (!finished.empty())
        {
            finished += '\n';
        }
        int lineWidth = 0;
        bool lineStarted = false;
        while (wordIndex < words.size())
        {
            const std::string_view separator = lineStarted ? std::string_view(" ") : std::string_view();
            std::string_view piece = word.text;
            bool pieceHasTag = word.hasTag;
            std::string_view rest;
            int pieceWidth = measure.Width(separator, piece, pieceHasTag);
            bool mustPlace = false;
            if (lineWidth == 0 && pieceWidth > availableWidth)
            {
                // Broken, the word's pieces are parsed apart; its markup must hold as a whole, as at load.
                if (pieceHasTag)
                {
                    CheckMarkup(std::string(piece));
                }
                const std::size_t cut = measure.FindBreak(separator, piece, availableWidth);
                rest = piece.substr(cut);
                piece = piece.substr(0, cut);
                pieceHasTag = HasTag(piece);
                pieceWidth = measure.Width(separator, piece, pieceHasTag);
                mustPlace = true;
            }
            if (!mustPlace && lineWidth + pieceWidth > availableWidth)
            {
                break;
            }
            // The line is built at the end of the finished text.
            const int basePosition = static_cast<int>(finished.size() + separator.size());
            finished.append(separator);
            if (carriesMouth)
            {
                dialog->events.push_back(std::make_unique<MouthChangeEvent>(basePosition, dialog.get(), true));
            }
            carry.clear();
            if (pieceHasTag)
            {
                parsed.assign(piece);
                ParseInto(target, basePosition, parsed, carry);
                finished += parsed;
            }
            else
            {
                finished.append(piece);
            }
            carriesMouth = !carry.empty();
            if (!rest.empty())
            {
                word = {rest, HasTag(rest)};
            }
            else if (++wordIndex < words.size())
            {
                word = words[wordIndex];
            }
            lineWidth += pieceWidth;
            lineStarted = true;
        }
    }
    dialog->text = std::move(finished);

    if (delayBeforeContinuingMs >= 0)
    {
        dialog->events.push_back(std::make_unique<PauseEvent>(static_cast<int>(dialog->text.size()), dialog.get(),
                                                              delayBeforeContinuingMs));
    }
    dialog->AcquireVoiceClip();
    return dialog;
}

std::unique_ptr<Dialog> Dialog::CreateFromPlainText(const std::string& text)
{
    std::unique_ptr<Dialog> dialog = CreateFromText(text, "", 0, 0, false, false, false, false, false, false, false);
    dialog->isNonInteractive = true;
    return dialog;
}
