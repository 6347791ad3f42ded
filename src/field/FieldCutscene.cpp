// Reading a field cutscene, binding the location's player and partner into it, sequencing its phases, stepping and
// drawing its characters and backgrounds, and putting it back for the next run.
#include "field/FieldCutscene.h"

#include "case/Case.h"
#include "case/FieldCharacterManager.h"
#include "field/FieldCharacter.h"
#include "field/FieldXmlReading.h"
#include "field/HeightMap.h"
#include "field/ZOrderableObject.h"
#include "foundation/AnimationSound.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/QuillmereException.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

#include <algorithm>
#include <utility>

namespace
{

const char* const gPlayerCharacterId = "PlayerCharacter";
const char* const gPartnerCharacterId = "PartnerCharacter";

std::string ReadOptionalText(XmlReader& reader, const char* name)
{
    return reader.ElementExists(name) ? reader.ReadTextElement(name) : std::string();
}

}

FieldCutscene::FieldCutscene(XmlReader& reader)
{
    reader.StartElement("FieldCutscene");
    id = reader.ReadTextElement("Id");

    reader.StartElement("PhaseList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        phases.push_back(LoadPhase(reader));
    }
    reader.EndElement();

    reader.StartElement("IdToCharacterDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string characterId = reader.ReadTextElement("Id");
        auto character = std::make_unique<FieldCharacter>(reader);
        // A repeated id replaces the earlier character, which goes with its placement.
        initialPlacements[characterId] = {character->direction, character->spriteDirection, character->position,
                                          character->GetState()};
        characters[characterId] = character.get();
        ownCharacters[characterId] = std::move(character);
    }
    reader.EndElement();

    SetIsEnabled(reader.ReadBooleanElement("IsEnabled"));
    preventInitialBgm = reader.ReadBooleanElement("PreventInitialBgm");
    initialBgmReplacement = ReadOptionalText(reader, "InitialBgmReplacement");
    preventInitialAmbiance = reader.ReadBooleanElement("PreventInitialAmbiance");
    initialAmbianceReplacement = ReadOptionalText(reader, "InitialAmbianceReplacement");
    initialCameraPosition = FieldXmlReading::ReadVectorIn(reader, "InitialCameraPosition");
    reader.EndElement();

    CheckNamedCharacters();
}

FieldCutscene::~FieldCutscene() = default;

void FieldCutscene::CheckNamedCharacters() const
{
    std::vector<std::string> namedIds;
    for (const auto& phase : phases)
    {
        phase->AddNamedCharacterIds(namedIds);
    }
    for (const std::string& characterId : namedIds)
    {
        if (!characters.contains(characterId))
        {
            throw QuillmereException("Field cutscene \"" + id + "\" names the character \"" + characterId +
                                     "\", which its IdToCharacterDictionary does not hold.");
        }
    }
}

FieldCharacter* FieldCutscene::GetCharacter(const std::string& characterId) const
{
    const auto entry = characters.find(characterId);
    return entry == characters.end() ? nullptr : entry->second;
}

void FieldCutscene::SetBackground(Sprite* sprite, double opacity)
{
    background = sprite;
    backgroundOpacity = opacity;
}

void FieldCutscene::SetIncomingBackground(Sprite* sprite, double opacity)
{
    incomingBackground = sprite;
    incomingBackgroundOpacity = opacity;
}

void FieldCutscene::Bind(const std::string& reservedId, FieldCharacter* realCharacter,
                         FieldCharacter*& boundCharacter)
{
    const auto entry = characters.find(reservedId);
    if (entry == characters.end())
    {
        return;
    }
    // The placement is kept by id, so it passes to the new character as it is; only the character read from the
    // file is the cutscene's to delete, never one bound earlier.
    if (boundCharacter == nullptr || boundCharacter != realCharacter)
    {
        ownCharacters.erase(reservedId);
        entry->second = realCharacter;
        boundCharacter = realCharacter;
    }
    if (realCharacter == nullptr)
    {
        return;
    }
    const Placement& placement = initialPlacements.at(reservedId);
    realCharacter->position = placement.position;
    realCharacter->direction = placement.direction;
    realCharacter->SetSpriteDirection(placement.spriteDirection);
}

void FieldCutscene::Begin(FieldCharacter* partnerCharacter)
{
    SetIsStarted(true);
    SetIsFinished(false);
    nextPhaseIndex = 0;
    currentPhase = nullptr;
    cameraCentre = initialCameraPosition;
    ClearLocationChangeRequest();

    if (characters.contains(gPlayerCharacterId))
    {
        CaseFieldCharacter* player = Case::GetInstance()->GetFieldCharacterManager()->GetPlayerCharacter();
        Bind(gPlayerCharacterId, dynamic_cast<FieldCharacter*>(player), boundPlayerCharacter);
    }
    Bind(gPartnerCharacterId, partnerCharacter, boundPartnerCharacter);

    for (const auto& [characterId, character] : characters)
    {
        if (character != nullptr)
        {
            character->SetStanding();
        }
    }

    BeginNextPhase();
}

bool FieldCutscene::BeginNextPhase()
{
    if (nextPhaseIndex >= phases.size())
    {
        SetIsFinished(true);
        SetHasCompleted(true);
        return false;
    }
    currentPhase = phases[nextPhaseIndex++].get();
    currentPhase->Begin(this);
    if (currentPhase->ShouldUpdateOnBegin())
    {
        currentPhase->Update(0);
    }
    return true;
}

void FieldCutscene::Update(int msDelta)
{
    if (GetIsFinished())
    {
        return;
    }
    if (currentPhase != nullptr && !currentPhase->GetIsFinished())
    {
        currentPhase->Update(msDelta);
        return;
    }
    if (BeginNextPhase())
    {
        currentPhase->Update(msDelta);
    }
}

void FieldCutscene::UpdateCharacters(int msDelta, const std::vector<std::unique_ptr<HeightMap>>& heightMaps)
{
    const bool charactersMove =
        GetIsFinished() || (currentPhase != nullptr && currentPhase->ShouldUpdateCharacters());
    if (!charactersMove)
    {
        return;
    }
    // Sounds play after every character has stepped, in id order, each as loud as its character is near the
    // camera: silent from the larger screen side's length away.
    std::vector<std::pair<AnimationSound*, Vector2>> sounds;
    for (const auto& [characterId, character] : characters)
    {
        if (character == nullptr)
        {
            continue;
        }
        character->UpdateAnimations(msDelta);
        character->UpdateHeight(heightMaps);
        if (AnimationSound* sound = character->TakeCurrentFrameSound())
        {
            sounds.emplace_back(sound, character->GetCenterPoint());
        }
    }
    const double audibleDistance = std::max<double>(gScreenWidth, gScreenHeight);
    for (const auto& [sound, centre] : sounds)
    {
        const double volume = 1.0 - (centre - cameraCentre).Length() / audibleDistance;
        sound->Play(volume > 0 ? volume : 0.0);
    }
}

bool FieldCutscene::CompareZOrder(ZOrderableObject* a, ZOrderableObject* b)
{
    return a->GetZOrder() < b->GetZOrder();
}

void FieldCutscene::Draw(Vector2 offset, std::list<ZOrderableObject*>& locationObjects)
{
    if (background == nullptr || backgroundOpacity < 1.0)
    {
        std::list<ZOrderableObject*> objects(locationObjects);
        for (const auto& [characterId, character] : characters)
        {
            if (character != nullptr)
            {
                objects.push_back(character);
            }
        }
        // The list sort is stable: equal depths keep the location's objects first, then the characters by id.
        objects.sort(CompareZOrder);
        for (ZOrderableObject* object : objects)
        {
            object->Draw(offset);
        }
    }
    if (background != nullptr)
    {
        background->DrawTinted(Vector2(0, 0), Color(backgroundOpacity, 1, 1, 1));
    }
    if (incomingBackground != nullptr)
    {
        incomingBackground->DrawTinted(Vector2(0, 0), Color(incomingBackgroundOpacity, 1, 1, 1));
    }
    if (!GetIsFinished() && currentPhase != nullptr)
    {
        currentPhase->Draw();
    }
}

void FieldCutscene::Reset()
{
    background = nullptr;
    incomingBackground = nullptr;
    SetIsStarted(false);
    nextPhaseIndex = 0;
    currentPhase = nullptr;
    // The location deletes and replaces its partner character (when it is entered, when the partner changes), so
    // the binding does not outlive the run: a reset after that would move a deleted character. The next Begin binds
    // the partner again, at the placement kept under the reserved id.
    if (boundPartnerCharacter != nullptr)
    {
        characters[gPartnerCharacterId] = nullptr;
        boundPartnerCharacter = nullptr;
    }
    for (const auto& [characterId, character] : characters)
    {
        if (character == nullptr)
        {
            continue;
        }
        const Placement& placement = initialPlacements.at(characterId);
        character->SetPlacement(placement.direction, placement.spriteDirection, placement.position, placement.state);
    }
}
