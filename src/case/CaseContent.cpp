// The registered readers of the content classes that the conversation and field subsystems define.
#include "case/CaseContent.h"

#include "foundation/QuillmereException.h"

#include <atomic>
#include <utility>

namespace
{

// Keeps one process-wide function pointer for each kind of content and forwards the static loading
// calls to it, so that objects can be built here without knowing their concrete classes. A setter
// stores a pointer in its slot; the matching load or create function hands the slot to
// CallRegistered, which calls what it finds or throws. The slots start out null, so the setter of
// a kind has to run before the first load of that kind.
std::atomic<CaseConversation::Reader> gConversationReader{nullptr};
std::atomic<CaseEncounter::Reader> gEncounterReader{nullptr};
std::atomic<CaseEncounter::OneShotMaker> gOneShotEncounterMaker{nullptr};
std::atomic<CaseLocation::Reader> gLocationReader{nullptr};
std::atomic<CaseArea::Reader> gAreaReader{nullptr};
std::atomic<CaseArea::SaveLoader> gAreaSaveLoader{nullptr};
std::atomic<CaseFieldCharacter::Reader> gFieldCharacterReader{nullptr};
std::atomic<CaseFieldCutscene::Reader> gFieldCutsceneReader{nullptr};

// Calls what is registered, or throws the message when nothing is.
template <typename Function, typename Argument>
auto CallRegistered(const std::atomic<Function>& registered, const char* message, Argument&& argument)
{
    // Loaded once into a local, so that the null test and the call below use the same pointer even
    // if a setter stores another in between.
    const Function function = registered.load();
    if (function == nullptr)
    {
        throw QuillmereException(message);
    }
    // Forwarding keeps the argument's kind: a reader stays a reference to the caller's object,
    // while a conversation given as an rvalue is moved into the maker's parameter.
    return function(std::forward<Argument>(argument));
}

}

void CaseConversation::SetReader(Reader reader)
{
    // Replaces what was registered earlier; storing null empties the slot, and the next load
    // throws again.
    gConversationReader.store(reader);
}

std::unique_ptr<CaseConversation> CaseConversation::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gConversationReader, "No reader of conversations is registered.", reader);
}

void CaseEncounter::SetReader(Reader reader)
{
    gEncounterReader.store(reader);
}

std::unique_ptr<CaseEncounter> CaseEncounter::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gEncounterReader, "No reader of encounters is registered.", reader);
}

void CaseEncounter::SetOneShotMaker(OneShotMaker maker)
{
    gOneShotEncounterMaker.store(maker);
}

std::unique_ptr<CaseEncounter> CaseEncounter::CreateWithOneShotConversation(
    std::unique_ptr<CaseConversation> conversation)
{
    // std::move only casts here. If no maker is registered, the exception leaves the conversation
    // in this function's parameter, which destroys it.
    return CallRegistered(gOneShotEncounterMaker, "No maker of encounters is registered.", std::move(conversation));
}

void CaseLocation::SetReader(Reader reader)
{
    gLocationReader.store(reader);
}

std::unique_ptr<CaseLocation> CaseLocation::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gLocationReader, "No reader of locations is registered.", reader);
}

void CaseArea::SetReader(Reader reader)
{
    gAreaReader.store(reader);
}

std::unique_ptr<CaseArea> CaseArea::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gAreaReader, "No reader of areas is registered.", reader);
}

void CaseArea::SetSaveLoader(SaveLoader loader)
{
    gAreaSaveLoader.store(loader);
}

// Uses a slot of its own: registering the area reader alone does not make saved areas loadable.
CaseArea* CaseArea::LoadFromSaveFile(XmlReader& reader)
{
    return CallRegistered(gAreaSaveLoader, "No reader of saved areas is registered.", reader);
}

void CaseFieldCharacter::SetReader(Reader reader)
{
    gFieldCharacterReader.store(reader);
}

std::unique_ptr<CaseFieldCharacter> CaseFieldCharacter::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gFieldCharacterReader, "No reader of field characters is registered.", reader);
}

void CaseFieldCutscene::SetReader(Reader reader)
{
    gFieldCutsceneReader.store(reader);
}

std::unique_ptr<CaseFieldCutscene> CaseFieldCutscene::LoadFromXml(XmlReader& reader)
{
    return CallRegistered(gFieldCutsceneReader, "No reader of field cutscenes is registered.", reader);
}
