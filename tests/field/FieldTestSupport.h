// A fresh Case per test with the case data's stand-ins for conversations and encounters and the field's own readers,
// and fixtures of the case content that field objects look up.
#pragma once

#include "CaseContentFakes.h"
#include "FieldXml.h"
#include "case/AnimationManager.h"
#include "case/ContentManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "field/ContentRegistration.h"
#include "shell/MouseHelper.h"

#include <string>

class FieldTest : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        casefakes::CaseDataTest::SetUp();
        RegisterFieldContent();
        MouseHelper::Init();
        gMouseOverText.clear();
    }

    // Stores a stand-in encounter under the id in the Case's content manager.
    static void AddEncounter(const std::string& id)
    {
        const auto reader = casefakes::ReaderOn(
            "<Root><Content><ConversationByIdHashMap/><EncounterByIdHashMap><Entry><Id>" + id +
            "</Id><Encounter><Name>" + id +
            "</Name></Encounter></Entry></EncounterByIdHashMap><LocationByIdHashMap/><AreaByIdHashMap/>"
            "<InitialAreaId/><InitialLocationId/></Content></Root>");
        Case::GetInstance()->GetContentManager()->LoadFromXml(*reader);
    }

    // Stores an enabled field cutscene without phases or characters under the id in the Case's field cutscene
    // manager.
    static void AddCutscene(const std::string& id)
    {
        const auto reader = casefakes::ReaderOn(
            "<Root><FieldCutsceneManager><IdToCutsceneHashMap><Entry><Id>" + id + "</Id><FieldCutscene><Id>" + id +
            "</Id><PhaseList/><IdToCharacterDictionary/><IsEnabled>true</IsEnabled>"
            "<PreventInitialBgm>false</PreventInitialBgm><PreventInitialAmbiance>false</PreventInitialAmbiance>"
            "<InitialCameraPosition>" + FieldXml::Vector(0, 0) + "</InitialCameraPosition></FieldCutscene>"
            "</Entry></IdToCutsceneHashMap></FieldCutsceneManager></Root>");
        Case::GetInstance()->GetFieldCutsceneManager()->LoadFromXml(*reader);
    }

    // A current partner of the id whose one conversation is offered while tutorials are enabled.
    static void SetPartner(const std::string& id)
    {
        const auto reader = casefakes::ReaderOn(
            "<Root><PartnerManager><PartnerByIdHashMap><Entry><Id>" + id + "</Id><Partner><Id>" + id +
            "</Id><Name>" + id +
            "</Name><PartnerConversations><Entry><Condition><Condition><Criterion><TutorialsEnabledCondition/>"
            "</Criterion></Condition></Condition><Conversation><Conversation><Name>Chat</Name></Conversation>"
            "</Conversation></Entry></PartnerConversations></Partner></Entry></PartnerByIdHashMap></PartnerManager>"
            "</Root>");
        PartnerManager* partners = Case::GetInstance()->GetPartnerManager();
        partners->LoadFromXml(*reader);
        partners->SetCurrentPartner(id);
    }
};
