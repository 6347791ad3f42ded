// The registration point of the case data's services.
#include "foundation/CaseServices.h"

#include <atomic>

namespace
{
std::atomic<CaseServices*> gCaseServices{nullptr};
}

CaseServices* CaseServices::Get()
{
    return gCaseServices.load();
}

void CaseServices::Set(CaseServices* services)
{
    gCaseServices.store(services);
}
