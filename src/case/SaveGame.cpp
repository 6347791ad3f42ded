// Writing a save game of the case in play, its screenshot, and reading a save back checked whole.
#include "case/SaveGame.h"

#include "case/Case.h"
#include "case/CaseContent.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/Display.h"
#include "foundation/Enumerations.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <charconv>
#include <chrono>

namespace
{

// Null selects the system clock. Being atomic, it can be replaced on one thread while another asks
// for the time.
std::atomic<SaveGame::TimestampSource> gTimestampSource{nullptr};

// Turns the outcome of a lookup into an exception that names both the kind and the id. The caller
// does the lookup, so one function serves conversations, locations, evidence, partners and areas.
void RequireKnown(bool known, const char* kind, const std::string& id)
{
    if (!known)
    {
        throw QuillmereException(std::string("The save names the ") + kind + " \"" + id +
                                 "\", which the case does not have.");
    }
}

// Walks a list container of the current element: enters it, hands each item to the check, leaves it.
template <typename Check>
void CheckList(XmlReader& reader, const char* containerName, const char* itemName, Check check)
{
    reader.StartElement(containerName);
    reader.StartList(itemName);
    while (reader.MoveToNextListItem())
    {
        // Runs with the reader on the current item. The check must end every element it starts, or
        // the EndElement below would leave the wrong one.
        check();
    }
    reader.EndElement();
}

// The reader takes any text other than "true" for false; a save holds only what the writer writes.
void CheckBoolean(XmlReader& reader, const char* name)
{
    const std::string text = reader.ReadTextElement(name);
    if (text != "true" && text != "false")
    {
        throw QuillmereException("The save holds \"" + text + "\" for \"" + name +
                                 "\", which is neither true nor false.");
    }
}

void CheckBooleans(XmlReader& reader, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        CheckBoolean(reader, name);
    }
}

// The readers take the first element of a name and would pass over a second one unread.
void CheckSectionsAppearOnce(XmlReader& reader, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        int count = 0;
        reader.StartList(name);
        while (reader.MoveToNextListItem())
        {
            ++count;
        }
        // A count of zero passes, as it must for the partner's placement, which a save may lack.
        if (count > 1)
        {
            throw QuillmereException(std::string("The save holds \"") + name + "\" more than once.");
        }
    }
}

// Looks for the two known kinds in turn and checks the first one present. An entry that holds
// neither is refused.
void CheckUnlockCondition(XmlReader& reader)
{
    for (const auto& [kind, idName] : {std::pair{"FlagSetUnlockCondition", "FlagId"},
                                       std::pair{"PartnerPresentUnlockCondition", "PartnerId"}})
    {
        if (reader.ElementExists(kind))
        {
            reader.StartElement(kind);
            // This element may be absent, but when it is there its text has to be a proper
            // boolean.
            if (reader.ElementExists("HasHandledMetCondition"))
            {
                CheckBoolean(reader, "HasHandledMetCondition");
            }
            // The id is read and dropped. It is not compared with the flags or partners of the
            // case.
            reader.ReadTextElement(idName);
            reader.EndElement();
            return;
        }
    }
    throw QuillmereException("Unknown unlock condition type.");
}

// The prefix "Player" yields "PlayerCharacterPosition", "PlayerCharacterDirection" and
// "PlayerFieldCharacterDirection"; "Partner" yields the matching three. These names must stay
// equal to the ones CheckCase counts.
void CheckCharacterPlacement(XmlReader& reader, const std::string& prefix)
{
    reader.StartElement(prefix + "CharacterPosition");
    reader.ReadDoubleElement("X");
    reader.ReadDoubleElement("Y");
    reader.EndElement();
    const std::string direction = reader.ReadTextElement(prefix + "CharacterDirection");
    // None marks a text that names no direction, so a character is not placed without one. The
    // field direction below follows the same rule.
    if (StringToCharacterDirection(direction) == CharacterDirection::None)
    {
        throw QuillmereException("The save holds the unknown character direction \"" + direction + "\".");
    }
    const std::string fieldDirection = reader.ReadTextElement(prefix + "FieldCharacterDirection");
    if (StringToFieldCharacterDirection(fieldDirection) == FieldCharacterDirection::None)
    {
        throw QuillmereException("The save holds the unknown field character direction \"" + fieldDirection + "\".");
    }
}

// Reads every element of the save's "Case" that the managers and the location read, and every id they look up,
// without changing anything; the reader is left where it began.
void CheckCase(XmlReader& reader, const Case& checkedCase)
{
    const ContentManager& content = *checkedCase.GetContentManager();
    // The count covers the children of the current element, which is why it is repeated after
    // stepping into each section. "Case" and "CaseMetadata" are siblings, so they are counted
    // before either is entered.
    CheckSectionsAppearOnce(reader, {"Case", "CaseMetadata"});
    reader.StartElement("Case");
    CheckSectionsAppearOnce(reader, {"ContentManager", "EvidenceManager", "FieldCutsceneManager", "FlagManager",
                                     "PartnerManager", "CurrentAreaId", "CurrentLocationId", "PlayerCharacterPosition",
                                     "PlayerCharacterDirection", "PlayerFieldCharacterDirection",
                                     "PartnerCharacterPosition", "PartnerCharacterDirection",
                                     "PartnerFieldCharacterDirection", "CurrentBgm", "CurrentAmbiance"});

    reader.StartElement("ContentManager");
    CheckSectionsAppearOnce(reader, {"Conversations", "Locations"});
    CheckList(reader, "Conversations", "Conversation", [&] {
        const std::string id = reader.ReadTextElement("Id");
        RequireKnown(content.HasConversation(id), "conversation", id);
        CheckBoolean(reader, "IsEnabled");
        CheckList(reader, "UnlockConditions", "Entry", [&] { CheckUnlockCondition(reader); });
        CheckBooleans(reader, {"HasBeenCompleted", "WrongPartnerUsed"});
    });
    CheckList(reader, "Locations", "Location", [&] {
        const std::string id = reader.ReadTextElement("Id");
        RequireKnown(content.HasLocation(id), "location", id);
        CheckList(reader, "HiddenForegroundElementList", "Entry", [&] {
            reader.ReadTextElement("Name");
            CheckBoolean(reader, "IsDiscovered");
        });
    });
    reader.EndElement();

    reader.StartElement("EvidenceManager");
    CheckSectionsAppearOnce(reader, {"EvidenceList"});
    CheckList(reader, "EvidenceList", "Evidence", [&] {
        const std::string id = reader.ReadTextElement("Id");
        RequireKnown(checkedCase.GetEvidenceManager()->HasItem(id), "evidence item", id);
        CheckBooleans(reader, {"IsEnabled", "IsHidden"});
    });
    reader.EndElement();

    reader.StartElement("FieldCutsceneManager");
    CheckSectionsAppearOnce(reader, {"FieldCutsceneList"});
    CheckList(reader, "FieldCutsceneList", "FieldCutscene", [&] {
        // No lookup here: FieldCutsceneManager passes over ids it does not know, so such a save
        // can still be loaded.
        reader.ReadTextElement("Id");
        CheckBooleans(reader, {"IsEnabled", "IsFinished", "HasCompleted"});
    });
    reader.EndElement();

    reader.StartElement("FlagManager");
    CheckSectionsAppearOnce(reader, {"FlagList"});
    CheckList(reader, "FlagList", "Flag", [&] {
        // Any id is acceptable, because loading a flag creates it.
        reader.ReadTextElement("Id");
        CheckBoolean(reader, "IsSet");
    });
    reader.EndElement();

    reader.StartElement("PartnerManager");
    CheckSectionsAppearOnce(reader, {"CurrentPartnerId"});
    const std::string partnerId = reader.ReadTextElement("CurrentPartnerId");
    // "None" is tested first because it is what PartnerManager writes when there is no partner,
    // and looking it up would fail.
    RequireKnown(partnerId == "None" || checkedCase.GetPartnerManager()->GetPartnerFromId(partnerId) != nullptr,
                 "partner", partnerId);
    reader.EndElement();

    const std::string areaId = reader.ReadTextElement("CurrentAreaId");
    RequireKnown(content.HasArea(areaId), "area", areaId);
    const std::string locationId = reader.ReadTextElement("CurrentLocationId");
    RequireKnown(content.HasLocation(locationId), "location", locationId);
    CheckCharacterPlacement(reader, "Player");
    // The partner's three elements come together, when the location shows a partner character.
    if (reader.ElementExists("PartnerCharacterPosition") || reader.ElementExists("PartnerCharacterDirection") ||
        reader.ElementExists("PartnerFieldCharacterDirection"))
    {
        CheckCharacterPlacement(reader, "Partner");
    }
    reader.EndElement();
}

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* OpenVectorWriter(std::vector<uint8_t>& bytes)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr)
    {
        return nullptr;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream borrows the vector, which must outlive it and stay at the same address.
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        // Ignores the requested position and reports the end, since writing can only append. That
        // suits a PNG, which is written from front to back.
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        const auto* begin = static_cast<const uint8_t*>(data);
        target->insert(target->end(), begin, begin + size * count);
        // SDL expects the number of objects written, not bytes; a result below count would signal
        // an error.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        // Frees the stream alone. The vector belongs to the caller, who reads the bytes from it
        // after the close.
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}

// Reads, parses and checks the whole save during construction, so a refused one throws and there
// is no object to call ApplyTo on. The parsed document stays in the reader, and ApplyTo works from
// that instead of opening the file again.
PendingSave::PendingSave(const std::string& filePath, const Case& checkedCase)
    : filePath(filePath), reader(std::make_unique<XmlReader>())
{
    reader->ParseXmlContent(SaveGame::ReadSaveFileText(filePath), gSaveDocumentLimits);
    CheckCase(*reader, checkedCase);
    // A save that the lists could not show is no save either.
    reader->StartElement("CaseMetadata");
    CheckSectionsAppearOnce(*reader, {"SaveName", "Timestamp", "Screenshot"});
    // The result is dropped. The call is made for the exception it throws when the timestamp is
    // not a number.
    SaveGame::ReadMetadata(*reader);
    reader->EndElement();
}

PendingSave::~PendingSave() = default;

// Relies on CheckCase having left the reader where it began, so that "Case" can be entered a
// second time. The target should be the case the save was checked against, because the ids were
// looked up there. The area is loaded last, when the managers already hold the saved state, and is
// returned to the caller.
CaseArea* PendingSave::ApplyTo(Case& targetCase)
{
    reader->StartElement("Case");
    targetCase.GetContentManager()->LoadFromSaveFile(*reader);
    targetCase.GetEvidenceManager()->LoadFromSaveFile(*reader);
    targetCase.GetFieldCutsceneManager()->LoadFromSaveFile(*reader);
    targetCase.GetFlagManager()->LoadFromSaveFile(*reader);
    targetCase.GetPartnerManager()->LoadFromSaveFile(*reader);
    CaseArea* area = CaseArea::LoadFromSaveFile(*reader);
    reader->EndElement();
    return area;
}

namespace SaveGame
{

void SetTimestampSource(TimestampSource source)
{
    gTimestampSource.store(source);
}

int64_t CurrentTimestamp()
{
    // Loaded once into a local, so the test and the call use the same pointer even if
    // SetTimestampSource runs in between.
    if (const TimestampSource source = gTimestampSource.load())
    {
        return source();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Writes "Case" and "CaseMetadata" side by side, so the writer must already be inside an enclosing
// element: an XML document has a single root. CheckCase and ApplyTo read the same sections back,
// so a section added here needs its counterpart in both.
void Write(Case& savedCase, XmlWriter& writer, const std::string& saveName, const std::vector<uint8_t>& screenshot)
{
    writer.StartElement("Case");
    savedCase.GetContentManager()->SaveToSaveFile(writer);
    savedCase.GetEvidenceManager()->SaveToSaveFile(writer);
    savedCase.GetFieldCutsceneManager()->SaveToSaveFile(writer);
    savedCase.GetFlagManager()->SaveToSaveFile(writer);
    savedCase.GetPartnerManager()->SaveToSaveFile(writer);
    if (CaseArea* area = savedCase.GetCurrentArea())
    {
        area->SaveToSaveFile(writer);
    }
    writer.EndElement();
    writer.StartElement("CaseMetadata");
    writer.WriteTextElement("SaveName", saveName);
    // Written as decimal text: the writer's integers are 32 bits, and times after 2038 are not.
    writer.WriteTextElement("Timestamp", std::to_string(CurrentTimestamp()));
    // The bytes may be empty, since TakeScreenshot returns an empty vector when it fails. The save
    // is then written without a picture.
    writer.WriteByteArrayElement("Screenshot", screenshot.data(), static_cast<int>(screenshot.size()));
    writer.EndElement();
}

// Draws the area in thumbnail mode into the top-left corner of the render target, reads the pixels
// back and encodes them as a PNG in memory. Without a renderer or an area, or when an SDL step
// fails, the result is empty. The target is cleared first, so whatever had been drawn for the
// current frame is lost.
std::vector<uint8_t> TakeScreenshot(CaseArea* area)
{
    std::vector<uint8_t> png;
    if (gRenderer == nullptr || area == nullptr)
    {
        return png;
    }
    gThumbnailWidth = ScreenshotWidth;
    gThumbnailHeight = ScreenshotHeight;
    gIsThumbnailMode = true;
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    area->DrawForScreenshot();
    // Four bytes per pixel and no padding between rows, so the pitch passed below is the width
    // times 4: a row of 320 pixels would take 1280 bytes.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(ScreenshotWidth) * ScreenshotHeight * 4);
    const SDL_Rect corner{0, 0, ScreenshotWidth, ScreenshotHeight};
    // The pixels must be read before the frame is presented, because SDL does not keep the
    // target's contents after that. The format matches the surface created below, so the bytes
    // need no conversion in between.
    const bool read = SDL_RenderReadPixels(gRenderer, &corner, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                           ScreenshotWidth * 4) == 0;
    // Switched off ahead of the failure check, so that the early returns below do not leave later
    // drawing in thumbnail mode.
    gIsThumbnailMode = false;
    if (!read)
    {
        return png;
    }
    // The surface uses the pixel buffer without copying or owning it, so the buffer has to live
    // until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), ScreenshotWidth, ScreenshotHeight, 32,
                                                             ScreenshotWidth * 4, SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr)
    {
        return png;
    }
    SDL_RWops* stream = OpenVectorWriter(png);
    // IMG_SavePNG_RW closes the stream, as asked, whether it succeeds or not.
    const bool saved = stream != nullptr && IMG_SavePNG_RW(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        // A failed encoding may already have appended some bytes. Dropping them keeps a truncated
        // picture out of the save.
        png.clear();
    }
    return png;
}

// Turns the platform's failure codes into exceptions with a message for each kind, so callers
// receive either the full text or an exception. The size limit is passed to the read itself.
std::string ReadSaveFileText(const std::string& filePath)
{
    platform::RegularFileRead read = platform::ReadRegularFile(filePath, MaximumSaveFileSize);
    switch (read.failure)
    {
    case platform::RegularFileFailure::None:
        // The bytes are dereferenced in this case alone, and moved out because the local result is
        // about to go away.
        return std::move(*read.bytes);
    case platform::RegularFileFailure::NotRegular:
        throw QuillmereException("The save " + filePath + " is not a regular file.");
    case platform::RegularFileFailure::TooLarge:
        // Integer division gives whole megabytes: a limit of 67108864 bytes would be shown as 64.
        throw QuillmereException("The save " + filePath + " is larger than " +
                                 std::to_string(MaximumSaveFileSize / (1024 * 1024)) + " MB.");
    // Both kinds leave the switch and share the general message after it.
    case platform::RegularFileFailure::Missing:
    case platform::RegularFileFailure::Unreadable:
        break;
    }
    throw QuillmereException("Couldn't load " + filePath);
}

// Parses the whole file but looks at "CaseMetadata" alone. A save that gets through here can
// therefore still be refused by PendingSave, which checks the "Case" part too.
Metadata ReadMetadata(const std::string& filePath)
{
    XmlReader reader;
    reader.ParseXmlContent(ReadSaveFileText(filePath), gSaveDocumentLimits);
    reader.StartElement("CaseMetadata");
    Metadata metadata = ReadMetadata(reader);
    reader.EndElement();
    return metadata;
}

// Expects the reader to be inside "CaseMetadata" and leaves it there; both callers enter and leave
// that element themselves. The screenshot is not read here.
Metadata ReadMetadata(XmlReader& reader)
{
    Metadata metadata;
    metadata.saveName = reader.ReadTextElement("SaveName");
    const std::string timestamp = reader.ReadTextElement("Timestamp");
    const char* end = timestamp.data() + timestamp.size();
    const auto [stop, error] = std::from_chars(timestamp.data(), end, metadata.timestamp);
    // Both tests are needed. For "12x" the conversion succeeds with 12 but stops at the x, so the
    // end test refuses it; an empty text or a number too large for the field sets the error
    // instead.
    if (error != std::errc() || stop != end)
    {
        throw QuillmereException("Could not convert \"" + timestamp + "\" to target type");
    }
    return metadata;
}

}
