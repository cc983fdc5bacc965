// Texts at the engine's edge. The engine keeps, compares and writes texts in standard UTF-8, as
// a category file holds them; the bridge hands texts in and takes them out in the VM's modified
// UTF-8 (U+0000 as C0 80, a character beyond U+FFFF as two three-byte surrogates).
#ifndef RIZA_STANDIN_KXCAT_TEXTS_H
#define RIZA_STANDIN_KXCAT_TEXTS_H

#include <optional>
#include <string>
#include <string_view>

namespace kxcat {

// Modified UTF-8 as standard UTF-8; nothing for bytes that are not modified UTF-8 and for a lone
// surrogate, which standard UTF-8 cannot hold.
std::optional<std::string> standardFromModified(std::string_view modified);

// Standard UTF-8 as modified UTF-8; nothing for bytes that are not standard UTF-8.
std::optional<std::string> modifiedFromStandard(std::string_view standard);

bool isStandardUtf8(std::string_view text);

}  // namespace kxcat

#endif
