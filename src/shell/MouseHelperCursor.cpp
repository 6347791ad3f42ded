// The cursor kinds' animations, the switch between them, and the mouse-over texts drawn beside the cursor.
#include "shell/MouseHelper.h"

#include "foundation/Animation.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "shell/CursorServices.h"
#include "shell/CursorTable.h"

#include <list>
#include <map>
#include <memory>

namespace MouseHelper
{

namespace
{

// Keeps the animation of the cursor kind in force and the list of mouse-over texts, and draws both
// at the mouse. LoadCursors fills the map of kinds, UpdateCursor then picks from it whenever the
// requested kind changes, UpdateMouseOverTexts advances the animation and matches the texts to
// gMouseOverText, and DrawCursor shows the result. FieldAbility has no animation here, so its
// size, update and drawing go through CursorServices.
const char* const MouseOverFontId = "MouseOverFont";

CursorType gCurrentCursorType = CursorType::Normal;
// Owned by the shared animation manager.
Animation* gCursorAnimation = nullptr;
// A kind whose animation could not be created has no entry, and a lookup that misses leaves
// gCursorAnimation null.
std::map<CursorType, Animation*> gCursors;
// Oldest first: a text fading out is drawn under the newer one.
std::list<std::unique_ptr<MouseOverText>> gMouseOverTexts;

}

void ForgetCursors()
{
    gCurrentCursorType = CursorType::Normal;
    gCursorAnimation = nullptr;
    gCursors.clear();
    gMouseOverTexts.clear();
}

void LoadCursors()
{
    ForgetCursors();
    CursorServices* services = CursorServices::Get();
    if (services == nullptr)
    {
        return;
    }
    // A sheet missing from the archive still gets its sprites and animations; they draw nothing.
    services->AddSharedSpriteSheet(CursorSpriteSheetId, ResourceLoader::GetInstance()->LoadImage(CursorSpriteSheetPath));
    for (const CursorAnimationDefinition& definition : GetCursorAnimationDefinitions())
    {
        for (const CursorFrame& frame : definition.frames)
        {
            // Registered before the frames below, which name their sprites by id.
            services->AddSharedSprite(frame.spriteId, CursorSpriteSheetId, frame.clip);
        }
        Animation* animation = services->CreateSharedAnimation(definition.animationId);
        if (animation == nullptr)
        {
            continue;
        }
        for (const CursorFrame& frame : definition.frames)
        {
            animation->AddFrame(frame.durationMilliseconds, frame.spriteId);
        }
        gCursors[definition.type] = animation;
    }
    auto normal = gCursors.find(CursorType::Normal);
    gCursorAnimation = normal != gCursors.end() ? normal->second : nullptr;
    if (gCursorAnimation != nullptr)
    {
        // Begun here because UpdateCursor returns early while the request is still Normal, the
        // kind ForgetCursors has just set.
        gCursorAnimation->Begin();
    }
}

void UpdateCursor()
{
    const CursorType requested = GetCursorType();
    if (requested == gCurrentCursorType)
    {
        return;
    }
    // Recorded even when the kind has no animation, since the FieldAbility branches in the other
    // functions test this value.
    gCurrentCursorType = requested;
    auto found = gCursors.find(requested);
    // FieldAbility has no entry: the partner's cursor is shown instead.
    gCursorAnimation = found != gCursors.end() ? found->second : nullptr;
    if (gCursorAnimation != nullptr)
    {
        gCursorAnimation->Begin();
    }
}

Vector2 GetCursorSize()
{
    if (gCursorAnimation != nullptr)
    {
        return gCursorAnimation->GetSize();
    }
    CursorServices* services = CursorServices::Get();
    if (gCurrentCursorType == CursorType::FieldAbility && services != nullptr)
    {
        return services->GetPartnerCursorSize();
    }
    return Vector2(0, 0);
}

void UpdateMouseOverTexts(int elapsedMilliseconds)
{
    CursorServices* services = CursorServices::Get();
    if (gCursorAnimation != nullptr)
    {
        gCursorAnimation->Update(elapsedMilliseconds);
    }
    else if (gCurrentCursorType == CursorType::FieldAbility && services != nullptr)
    {
        services->UpdatePartnerCursor(elapsedMilliseconds);
    }

    bool requestedTextShown = false;
    for (const std::unique_ptr<MouseOverText>& text : gMouseOverTexts)
    {
        text->Update(elapsedMilliseconds);
        // With gMouseOverText empty every text differs, as only non-empty ones are added to the
        // list, so all of them fade out.
        if (text->GetText() != gMouseOverText)
        {
            // BeginFadeOut must run once for a text: a second call would start again from the
            // in-eases' end values.
            if (!text->IsFadingOut())
            {
                text->BeginFadeOut();
            }
        }
        else if (!gMouseOverText.empty())
        {
            // Also when that text is fading out: it finishes fading, and a fresh copy comes after it has gone.
            requestedTextShown = true;
        }
    }
    // Comes after the matching, so a fading text that equals the request and finishes in this call
    // still counts as shown; its fresh copy is added by the next call.
    gMouseOverTexts.remove_if([](const std::unique_ptr<MouseOverText>& text) { return text->IsFinished(); });
    if (!requestedTextShown && !gMouseOverText.empty())
    {
        gMouseOverTexts.push_back(std::make_unique<MouseOverText>(gMouseOverText));
    }
}

const std::list<std::unique_ptr<MouseOverText>>& GetMouseOverTexts()
{
    return gMouseOverTexts;
}

void DrawCursor()
{
    if (!IsMouseInWindow())
    {
        return;
    }
    CursorServices* services = CursorServices::Get();
    Vector2 position = GetMousePosition();
    if (gCurrentCursorType == CursorType::FieldAbility && services != nullptr)
    {
        // Shifts the texts as well, because they are placed from the same position.
        position += services->GetPartnerCursorOffset();
    }
    if (gCursorAnimation != nullptr)
    {
        gCursorAnimation->Draw(position);
    }
    else if (gCurrentCursorType == CursorType::FieldAbility && services != nullptr)
    {
        services->DrawPartnerCursor(position);
    }
    else
    {
        // Without a cursor the texts are not drawn either, though they keep advancing in
        // UpdateMouseOverTexts.
        return;
    }
    const Font* font = services != nullptr ? services->GetSharedFont(MouseOverFontId) : nullptr;
    if (font == nullptr)
    {
        return;
    }
    const Vector2 cursorSize = GetCursorSize();
    for (const std::unique_ptr<MouseOverText>& text : gMouseOverTexts)
    {
        text->Draw(position, cursorSize, *font);
    }
}

}
