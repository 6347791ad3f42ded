// The dialog markup: wrapping a line to the dialog box, turning its tags into timed events and colour runs, and the
// plain text the tags leave for measuring.
#include "conversation/Dialog.h"

#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "foundation/Utilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace
{

const std::string gMouthOnTag = "{Mouth:On}";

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
    std::transform(tag.name.begin(), tag.name.end(), tag.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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

bool IsPunctuation(const std::string& name)
{
    return name == "fullstop" || name == "halfstop" || name == "ellipsis";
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

[[noreturn]] void FailUnknownEvent()
{
    throw QuillmereException("Unknown event.");
}

int MeasureWidth(const Font* font, const std::string& piece)
{
    return font != nullptr ? font->GetWidth(Dialog::StripEvents(piece)) : 0;
}

// Where a word wider than the line is cut: the longest prefix that fits, a tag never split and moved whole before
// the next character is measured, and at least one character (a character wider than the line stands alone).
std::size_t FindBreak(const Font* font, const std::string& piece, double availableWidth)
{
    std::size_t cut = 0;
    bool hasLetter = false;
    while (cut < piece.size())
    {
        if (piece[cut] == '{')
        {
            const std::size_t close = piece.find('}', cut);
            if (close != std::string::npos)
            {
                cut = close + 1;
                continue;
            }
        }
        const std::size_t next = cut + 1;
        if (hasLetter && MeasureWidth(font, piece.substr(0, next)) > availableWidth)
        {
            break;
        }
        cut = next;
        hasLetter = true;
    }
    return cut;
}

}

std::string Dialog::StripEvents(const std::string& text)
{
    if (text.find('{') == std::string::npos)
    {
        return text;
    }
    std::string working = text;
    for (;;)
    {
        const std::size_t open = working.find('{');
        const std::size_t close = working.find('}');
        if (open == std::string::npos || close == std::string::npos)
        {
            return working;
        }
        if (close < open)
        {
            // Such text fails in the parser; measuring only drops the stray brace.
            working.erase(close, 1);
            continue;
        }
        const Tag tag = ReadTag(working, open, close);
        working.replace(open, close - open + 1, IsPunctuation(tag.name) ? PunctuationText(tag) : std::string());
    }
}

std::string Dialog::ParseEvents(Dialog& dialog, int basePosition, std::string piece, std::string& carry)
{
    ParseTarget target{&dialog, dialog.events, dialog.colorRanges, dialog.styleStack, dialog.styleStartPosition};
    return ParseInto(target, basePosition, std::move(piece), carry);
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
    for (const std::string& word : Split(text, ' '))
    {
        ParseInto(target, 0, word, carry);
    }
}

std::string Dialog::ParseInto(ParseTarget& target, int basePosition, std::string piece, std::string& carry)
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
            return piece;
        }
        // A "}" before the first "{" would make the text between them the content of the next tag.
        if (close < open)
        {
            FailUnknownEvent();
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
        auto requireArgument = [&] {
            if (!tag.hasArgument)
            {
                FailUnknownEvent();
            }
        };
        std::string replacement;
        const std::string& name = tag.name;
        if (name == "speed")
        {
            requireArgument();
            events.push_back(std::make_unique<SpeedChangeEvent>(n, owner, ReadNumber(tag.argument)));
        }
        else if (name == "emotion")
        {
            requireArgument();
            events.push_back(std::make_unique<SpeakerEmotionChangeEvent>(n, owner, tag.argument));
        }
        else if (name == "otheremotion")
        {
            requireArgument();
            events.push_back(std::make_unique<OtherEmotionChangeEvent>(n, owner, tag.argument));
        }
        else if (name == "pause" || name == "audiopause")
        {
            requireArgument();
            // A negative pause would eat into the pauses after it.
            const double ms = std::max(0.0, ReadNumber(tag.argument));
            if (name == "pause")
            {
                events.push_back(std::make_unique<PauseEvent>(n, owner, ms));
            }
            else
            {
                events.push_back(std::make_unique<AudioPauseEvent>(n, owner, ms));
            }
        }
        else if (name == "mouth")
        {
            requireArgument();
            std::string argument = tag.argument;
            std::transform(argument.begin(), argument.end(), argument.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, argument == "on"));
        }
        else if (name == "fullstop" || name == "halfstop")
        {
            replacement = PunctuationText(tag);
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            events.push_back(std::make_unique<PauseEvent>(n + 1, owner, name == "fullstop" ? 500 : 250));
            reopenMouth(n + 1);
        }
        else if (name == "ellipsis")
        {
            replacement = "...";
            events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            for (int i = 1; i <= 3; ++i)
            {
                events.push_back(std::make_unique<PauseEvent>(n + i, owner, 150));
            }
            reopenMouth(n + 3);
        }
        else if (name == "aside" || name == "emphasis")
        {
            target.colorRanges.push_back({target.styleStack.front(), target.styleStartPosition, n});
            if (name == "aside")
            {
                events.push_back(std::make_unique<MouthChangeEvent>(n, owner, false));
            }
            target.styleStack.push_front(name == "aside" ? AsideStyle : EmphasisStyle);
            target.styleStartPosition = n;
        }
        else if (name == "/aside" || name == "/emphasis")
        {
            const int style = name == "/aside" ? AsideStyle : EmphasisStyle;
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
        else if (name == "playsound")
        {
            requireArgument();
            events.push_back(std::make_unique<PlaySoundEvent>(n, owner, tag.argument));
        }
        else if (name == "shake")
        {
            events.push_back(std::make_unique<ShakeEvent>(n, owner));
        }
        else if (name == "screenshake")
        {
            requireArgument();
            events.push_back(
                std::make_unique<ScreenShakeEvent>(n, owner, std::clamp(ReadNumber(tag.argument), 0.0, 100.0)));
        }
        else if (name == "nextframe")
        {
            events.push_back(std::make_unique<NextFrameEvent>(n, owner));
        }
        else if (name == "damageplayer")
        {
            events.push_back(std::make_unique<PlayerDamagedEvent>(n, owner));
        }
        else if (name == "damageopponent")
        {
            events.push_back(std::make_unique<OpponentDamagedEvent>(n, owner));
        }
        else if (name == "playbgm" || name == "playbgmpermanently")
        {
            requireArgument();
            events.push_back(std::make_unique<PlayBgmEvent>(n, owner, tag.argument, name == "playbgmpermanently"));
        }
        else if (name == "stopbgm" || name == "stopbgmpermanently" || name == "stopbgminstantly" ||
                 name == "stopbgminstantlypermanently")
        {
            const bool isInstant = name.find("instantly") != std::string::npos;
            const bool isPermanent = name.find("permanently") != std::string::npos;
            events.push_back(std::make_unique<StopBgmEvent>(n, owner, isInstant, isPermanent));
        }
        else if (name == "zoom")
        {
            events.push_back(std::make_unique<ZoomEvent>(n, owner));
        }
        else if (name == "endzoom")
        {
            events.push_back(std::make_unique<EndZoomEvent>(n, owner));
        }
        else if (name == "beginbreakdown")
        {
            events.push_back(std::make_unique<BeginBreakdownEvent>(n, owner));
        }
        else if (name == "endbreakdown")
        {
            events.push_back(std::make_unique<EndBreakdownEvent>(n, owner));
        }
        else
        {
            FailUnknownEvent();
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
    std::deque<std::string> words = Split(text, ' ');

    std::string finished;
    finished.reserve(text.size() + 8);
    std::string carry;
    while (!words.empty())
    {
        if (!finished.empty())
        {
            finished += '\n';
        }
        std::string line;
        int lineWidth = 0;
        bool lineStarted = false;
        while (!words.empty())
        {
            std::string piece = lineStarted ? " " + words.front() : words.front();
            int pieceWidth = MeasureWidth(dialogFont, piece);
            bool mustPlace = false;
            if (lineWidth == 0 && pieceWidth > availableWidth)
            {
                const std::size_t cut = FindBreak(dialogFont, piece, availableWidth);
                if (cut < piece.size())
                {
                    words.insert(words.begin() + 1, piece.substr(cut));
                    piece.resize(cut);
                    pieceWidth = MeasureWidth(dialogFont, piece);
                }
                mustPlace = true;
            }
            if (!mustPlace && lineWidth + pieceWidth > availableWidth)
            {
                break;
            }
            const int basePosition = static_cast<int>(finished.size() + line.size());
            line += ParseEvents(*dialog, basePosition, piece, carry);
            words.pop_front();
            if (!words.empty() && !carry.empty())
            {
                words.front() = carry + words.front();
            }
            lineWidth += pieceWidth;
            lineStarted = true;
        }
        finished += line;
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
