// DOS names as the host backend and the stand-in shell read them: wildcards and the
// eleven-character directory form that a search and a wildcard target are laid over.
#pragma once

#include <cstdint>
#include <string>

// The name holds a wildcard ("*" or "?").
bool has_wildcards(const std::string& name);

// The two readings of a name in its directory form.
enum class NameForm : uint8_t {
    search, // as a directory search matches it: letters in capitals, the extension ends at a dot
    target, // as a REN or COPY wildcard target gives it: letters and dots as written
};

// The eleven-character directory form of a name: name and extension padded with blanks, a "*"
// filling the rest of its field with "?".
std::string name_fields(const std::string& name, NameForm form);
