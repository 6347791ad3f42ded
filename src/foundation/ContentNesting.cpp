// The nesting count of the content readers, one per thread (each case-loading thread reads a case of its own).
#include "foundation/ContentNesting.h"

#include "foundation/QuillmereException.h"

#include <string>

namespace
{
thread_local int gContentNesting = 0;
}

ContentNestingGuard::ContentNestingGuard(std::string_view elementName)
{
    if (gContentNesting >= MaximumContentNesting)
    {
        throw QuillmereException("The element \"" + std::string(elementName) + "\" is nested more than " +
                                 std::to_string(MaximumContentNesting) + " levels deep.");
    }
    ++gContentNesting;
}

ContentNestingGuard::~ContentNestingGuard()
{
    --gContentNesting;
}
