// The one error type of the system: every loader and the XML layer throw it with a fixed English message.
#pragma once

#include <stdexcept>
#include <string>

class QuillmereException : public std::runtime_error
{
public:
    explicit QuillmereException(const std::string& message) : std::runtime_error(message) {}
};
