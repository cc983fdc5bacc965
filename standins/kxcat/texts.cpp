#include "texts.h"

#include <cstdint>

namespace kxcat {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character whose sequence starts at text[at], in its shortest form only; its length, or 0
// for bytes that do not form one. Surrogates decode like any other character: the callers
// decide what they mean.
size_t decodeOne(std::string_view text, size_t at, std::uint32_t& character) {
    auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) return 0;
        character = (character << 6) | (byte & 0x3Fu);
    }
    return character < smallest || character > 0x10FFFF ? 0 : length;
}

bool isHighSurrogate(std::uint32_t character) { return character >= 0xD800 && character <= 0xDBFF; }

bool isLowSurrogate(std::uint32_t character) { return character >= 0xDC00 && character <= 0xDFFF; }

void appendThreeBytes(std::string& out, std::uint32_t character) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
}

void appendFourBytes(std::string& out, std::uint32_t character) {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
}

}  // namespace

std::optional<std::string> standardFromModified(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    size_t at = 0;
    while (at < modified.size()) {
        if (modified.substr(at, 2) == "\xC0\x80") {
            out += '\0';
            at += 2;
            continue;
        }
        std::uint32_t character = 0;
        size_t length = decodeOne(modified, at, character);
        // Modified UTF-8 has no 0 byte and no four-byte form.
        if (length == 0 || length == 4 || character == 0 || isLowSurrogate(character)) return std::nullopt;
        if (!isHighSurrogate(character)) {
            out.append(modified, at, length);
            at += length;
            continue;
        }
        std::uint32_t low = 0;
        if (at + 3 >= modified.size() || decodeOne(modified, at + 3, low) != 3 || !isLowSurrogate(low)) {
            return std::nullopt;
        }
        appendFourBytes(out, 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00));
        at += 6;
    }
    return out;
}

std::optional<std::string> modifiedFromStandard(std::string_view standard) {
    std::string out;
    out.reserve(standard.size() + standard.size() / 2);
    size_t at = 0;
    while (at < standard.size()) {
        if (standard[at] == '\0') {
            out += "\xC0\x80";
            ++at;
            continue;
        }
        std::uint32_t character = 0;
        size_t length = decodeOne(standard, at, character);
        if (length == 0 || isHighSurrogate(character) || isLowSurrogate(character)) return std::nullopt;
        if (length == 4) {
            std::uint32_t offset = character - 0x10000;
            appendThreeBytes(out, 0xD800 + (offset >> 10));
            appendThreeBytes(out, 0xDC00 + (offset & 0x3FF));
        } else {
            out.append(standard, at, length);
        }
        at += length;
    }
    return out;
}

bool isStandardUtf8(std::string_view text) { return modifiedFromStandard(text).has_value(); }

}  // namespace kxcat
