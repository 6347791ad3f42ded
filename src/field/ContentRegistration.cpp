// The field's readers of case content, registered with the case data's seams.
#include "field/ContentRegistration.h"

#include "case/CaseContent.h"
#include "field/Area.h"
#include "field/FieldCharacter.h"
#include "field/FieldCutscene.h"
#include "field/Location.h"

#include <memory>

namespace
{

// Each reader wraps the XML constructor of one field class and returns the object as its case-data
// base type, so the case data builds field objects through the functions that RegisterFieldContent
// installs.
std::unique_ptr<CaseFieldCharacter> ReadFieldCharacter(XmlReader& reader)
{
    return std::make_unique<FieldCharacter>(reader);
}

std::unique_ptr<CaseFieldCutscene> ReadFieldCutscene(XmlReader& reader)
{
    return std::make_unique<FieldCutscene>(reader);
}

std::unique_ptr<CaseLocation> ReadLocation(XmlReader& reader)
{
    return std::make_unique<Location>(reader);
}

std::unique_ptr<CaseArea> ReadArea(XmlReader& reader)
{
    return std::make_unique<Area>(reader);
}

// Returns the raw pointer that Area::LoadFromSaveFile gives, unlike the readers above, which hand
// over ownership of a new object.
CaseArea* LoadSavedArea(XmlReader& reader)
{
    return Area::LoadFromSaveFile(reader);
}

}

void RegisterFieldContent()
{
    CaseFieldCharacter::SetReader(ReadFieldCharacter);
    CaseFieldCutscene::SetReader(ReadFieldCutscene);
    CaseLocation::SetReader(ReadLocation);
    CaseArea::SetReader(ReadArea);
    CaseArea::SetSaveLoader(LoadSavedArea);
}
