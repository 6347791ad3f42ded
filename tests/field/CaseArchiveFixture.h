// A fresh Case per test, over the hidden window, with the conversation and field readers registered, that loads case
// archives as the game does: on its loading thread.
#pragma once

#include "CaseFileFixtures.h"
#include "HeadlessDisplay.h"
#include "case/Case.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"

#include <string>

class CaseArchiveTest : public casefakes::CaseFileTest
{
protected:
    void SetUp() override
    {
        testsupport::HeadlessDisplay::Get();
        CaseFileTest::SetUp();
        RegisterConversationContent();
        RegisterFieldContent();
    }

    // The archive's case loaded on the loading thread, with the instance it replaced deleted.
    static CaseResult LoadOnThread(const std::string& archivePath)
    {
        CaseResult result;
        casefakes::RunOnSdlThread("LoadCaseThread", [&] { result = Case::LoadCaseOnLoadingThread(archivePath); });
        Case::DeleteRetiredInstances();
        return result;
    }
};
