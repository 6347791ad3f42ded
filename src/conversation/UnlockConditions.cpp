// Flag and partner unlock conditions: reading, writing, comparing and asking the case.
#include "conversation/UnlockConditions.h"

#include "case/Case.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

namespace
{

// Moves the two kinds of unlock condition to and from XML and asks the running case whether they
// hold. The loader picks the class by element name, and that class's reading constructor gets its
// id and handled flag through the shared ReadElement. SaveToXml writes both back through
// WriteElement under the same names, which is what lets a saved condition load again.
// IsConditionMet stores no answer: it asks the case's flag or partner manager afresh on every
// call.
constexpr const char* gFlagSetElement = "FlagSetUnlockCondition";
constexpr const char* gPartnerPresentElement = "PartnerPresentUnlockCondition";

}

std::unique_ptr<Conversation::UnlockCondition> Conversation::UnlockCondition::LoadFromXml(XmlReader& reader)
{
    // The element is only looked for here, not started, because ReadElement starts it from within
    // the constructor.
    if (reader.ElementExists(gFlagSetElement))
    {
        return std::make_unique<FlagSetUnlockCondition>(reader);
    }
    if (reader.ElementExists(gPartnerPresentElement))
    {
        return std::make_unique<PartnerPresentUnlockCondition>(reader);
    }
    throw QuillmereException("Unknown unlock condition type.");
}

std::string Conversation::UnlockCondition::ReadElement(XmlReader& reader, const char* elementName, const char* idName,
                                                       bool& handled)
{
    reader.StartElement(elementName);
    // A condition without the flag element counts as not handled; the && keeps the read from being
    // tried on an absent element.
    handled = reader.ElementExists("HasHandledMetCondition") && reader.ReadBooleanElement("HasHandledMetCondition");
    std::string id = reader.ReadTextElement(idName);
    reader.EndElement();
    return id;
}

void Conversation::UnlockCondition::WriteElement(XmlWriter& writer, const char* elementName, const char* idName,
                                                 const std::string& id, bool handled)
{
    writer.StartElement(elementName);
    // Flag first, then id: the order in which ReadElement takes them.
    writer.WriteBooleanElement("HasHandledMetCondition", handled);
    writer.WriteTextElement(idName, id);
    writer.EndElement();
}

Conversation::FlagSetUnlockCondition::FlagSetUnlockCondition(XmlReader& reader)
{
    bool handled = false;
    flagId = ReadElement(reader, gFlagSetElement, "FlagId", handled);
    SetHasHandledMetCondition(handled);
}

bool Conversation::FlagSetUnlockCondition::IsConditionMet() const
{
    return Case::GetInstance()->GetFlagManager()->IsFlagSet(flagId);
}

bool Conversation::FlagSetUnlockCondition::Equals(const UnlockCondition* other) const
{
    // The cast gives null for a null pointer as well as for the other kind, so a flag and a
    // partner condition with the same id text are not equal.
    const auto* flagCondition = dynamic_cast<const FlagSetUnlockCondition*>(other);
    return flagCondition != nullptr && flagCondition->flagId == flagId;
}

void Conversation::FlagSetUnlockCondition::SaveToXml(XmlWriter& writer) const
{
    WriteElement(writer, gFlagSetElement, "FlagId", flagId, GetHasHandledMetCondition());
}

std::unique_ptr<Conversation::UnlockCondition> Conversation::FlagSetUnlockCondition::Clone() const
{
    // Built from the id alone, so the base class's default of false applies; copying the object
    // would carry the handled flag along.
    return std::make_unique<FlagSetUnlockCondition>(flagId);
}

Conversation::PartnerPresentUnlockCondition::PartnerPresentUnlockCondition(XmlReader& reader)
{
    bool handled = false;
    partnerId = ReadElement(reader, gPartnerPresentElement, "PartnerId", handled);
    SetHasHandledMetCondition(handled);
}

bool Conversation::PartnerPresentUnlockCondition::IsConditionMet() const
{
    // A change of partner can make a met condition unmet again, while its handled flag stays as it
    // was.
    return Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId() == partnerId;
}

bool Conversation::PartnerPresentUnlockCondition::Equals(const UnlockCondition* other) const
{
    const auto* partnerCondition = dynamic_cast<const PartnerPresentUnlockCondition*>(other);
    return partnerCondition != nullptr && partnerCondition->partnerId == partnerId;
}

void Conversation::PartnerPresentUnlockCondition::SaveToXml(XmlWriter& writer) const
{
    WriteElement(writer, gPartnerPresentElement, "PartnerId", partnerId, GetHasHandledMetCondition());
}

std::unique_ptr<Conversation::UnlockCondition> Conversation::PartnerPresentUnlockCondition::Clone() const
{
    return std::make_unique<PartnerPresentUnlockCondition>(partnerId);
}
