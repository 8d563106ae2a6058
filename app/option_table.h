#pragma once
// The socketfall options, one row each: what the parser accepts, what --help
// prints, the README's option table and the man page all come from this table.

#include <span>
#include <string>

namespace Socketfall {

struct OptionInfo {
    /// "--frames".
    const char* name;
    /// The value's placeholder ("N"); empty for a flag; in brackets ("[NAME]") when it may be left out.
    const char* argument;
    /// The line --help prints.
    const char* help;
    /// The full description, as the README and the man page give it (Markdown code spans in backticks).
    const char* text;

    bool TakesValue() const { return argument[0] != '\0'; }
    bool ValueOptional() const { return argument[0] == '['; }
};

/// Every option, in the order --help and the README list them.
std::span<const OptionInfo> Options();
/// The row of `name` ("--frames"; "-h" is --help), or null.
const OptionInfo* FindOption(const std::string& name);

/// "socketfall 0.1.0": the project's version from CMake.
std::string VersionText();
/// The synopsis, then one line per option.
std::string HelpText();
/// The README's option table: a header row, then one row per option.
std::string OptionsMarkdown();
/// The manual page (roff), section 6.
std::string ManPage();

}  // namespace Socketfall
