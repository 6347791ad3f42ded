// The field's readers of case content, registered with the case data's seams.
#include "field/ContentRegistration.h"

#include "case/CaseContent.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"

#include <memory>

namespace
{

std::unique_ptr<CaseFieldCharacter> ReadFieldCharacter(XmlReader& reader)
{
    return std::make_unique<FieldCharacter>(reader);
}

std::unique_ptr<CaseFieldCutscene> ReadFieldCutscene(XmlReader& reader)
{
    return std::make_unique<FieldCutscene>(reader);
}

}

void RegisterFieldContent()
{
    CaseFieldCharacter::SetReader(ReadFieldCharacter);
    CaseFieldCutscene::SetReader(ReadFieldCutscene);
}
