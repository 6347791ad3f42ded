// The one error type of the system: every loader and the XML layer throw it with a fixed English message.
#pragma once

#include <stdexcept>
#include <string>

class QuillmereException : public std::runtime_error
{
public:
    explicit QuillmereException(const std::string& message) : std::runtime_error(message) {}
};

// How a content object is named in a message: its kind and its id in quotes (`Encounter "Lamplighter"`).
inline std::string ContentPlace(const std::string& kind, const std::string& id)
{
    return kind + " \"" + id + "\"";
}

// Runs the reading step; a QuillmereException from it is thrown again with the place in front, so that a failed load
// names every content object it happened in, outermost first. A message that already opens with the place (the
// object's own check named it) is passed on as it is.
template <typename Step>
decltype(auto) WithErrorContext(const std::string& place, Step&& step)
{
    try
    {
        return step();
    }
    catch (const QuillmereException& error)
    {
        const std::string message = error.what();
        if (message.compare(0, place.size() + 1, place + ":") == 0)
        {
            throw;
        }
        throw QuillmereException(place + ": " + message);
    }
}
