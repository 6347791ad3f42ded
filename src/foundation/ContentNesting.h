// The one bound on how deep the recursive readers of case content may go (conditions inside conditions, movement
// groups inside groups), so that no case can exhaust the stack of the thread that reads it or walks what was read.
#pragma once

#include <string_view>

// Far deeper than any story nests, far shallower than a thread's stack allows, sanitizer builds included. What a
// reader built never nests deeper, so the walks over it (evaluation, copies, destructors) stay as shallow.
inline constexpr int MaximumContentNesting = 256;

// Counts one level of recursive reading on this thread while it lives. Throws QuillmereException naming the element
// when reading it would go past MaximumContentNesting; the levels of a thrown read are released as it unwinds.
class ContentNestingGuard
{
public:
    explicit ContentNestingGuard(std::string_view elementName);
    ~ContentNestingGuard();
    ContentNestingGuard(const ContentNestingGuard&) = delete;
    ContentNestingGuard& operator=(const ContentNestingGuard&) = delete;
};
