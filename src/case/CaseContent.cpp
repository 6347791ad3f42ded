// The registered readers of the content classes that the conversation and field subsystems define.
#include "case/CaseContent.h"

#include "foundation/QuillmereException.h"

#include <atomic>
#include <utility>

namespace
{

std::atomic<CaseConversation::Reader> gConversationReader{nullptr};
std::atomic<CaseEncounter::OneShotMaker> gOneShotEncounterMaker{nullptr};
std::atomic<CaseFieldCharacter::Reader> gFieldCharacterReader{nullptr};
std::atomic<CaseFieldCutscene::Reader> gFieldCutsceneReader{nullptr};

}

void CaseConversation::SetReader(Reader reader)
{
    gConversationReader.store(reader);
}

std::unique_ptr<CaseConversation> CaseConversation::LoadFromXml(XmlReader& reader)
{
    const Reader read = gConversationReader.load();
    if (read == nullptr)
    {
        throw QuillmereException("No reader of conversations is registered.");
    }
    return read(reader);
}

void CaseEncounter::SetOneShotMaker(OneShotMaker maker)
{
    gOneShotEncounterMaker.store(maker);
}

std::unique_ptr<CaseEncounter> CaseEncounter::CreateWithOneShotConversation(
    std::unique_ptr<CaseConversation> conversation)
{
    const OneShotMaker make = gOneShotEncounterMaker.load();
    if (make == nullptr)
    {
        throw QuillmereException("No maker of encounters is registered.");
    }
    return make(std::move(conversation));
}

void CaseFieldCharacter::SetReader(Reader reader)
{
    gFieldCharacterReader.store(reader);
}

std::unique_ptr<CaseFieldCharacter> CaseFieldCharacter::LoadFromXml(XmlReader& reader)
{
    const Reader read = gFieldCharacterReader.load();
    if (read == nullptr)
    {
        throw QuillmereException("No reader of field characters is registered.");
    }
    return read(reader);
}

void CaseFieldCutscene::SetReader(Reader reader)
{
    gFieldCutsceneReader.store(reader);
}

std::unique_ptr<CaseFieldCutscene> CaseFieldCutscene::LoadFromXml(XmlReader& reader)
{
    const Reader read = gFieldCutsceneReader.load();
    if (read == nullptr)
    {
        throw QuillmereException("No reader of field cutscenes is registered.");
    }
    return read(reader);
}
