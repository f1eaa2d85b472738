/*
 * Checks, escapes, converts and cuts byte strings as UTF-8. SequenceLength and CharacterLength
 * decide whether a well-formed character starts at a position, and the public functions walk or
 * cut their input by that rule. A line that is not valid UTF-8 is converted from CP932, and text
 * meant for one terminal line has its controls and invalid bytes escaped as hex.
 */
#include "platform/text_encoding.h"

namespace platform::text {
namespace {
// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
size_t SequenceLength(unsigned char lead) {
    // Bytes 0x80 to 0xC1 and 0xF5 upward can start no sequence here. They are continuation bytes,
    // leads of overlong forms, or leads of values past U+10FFFF.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Length of the well-formed UTF-8 character at `at`, 0 when the bytes there are not one.
size_t CharacterLength(std::string_view bytes, size_t at) {
    auto lead = static_cast<unsigned char>(bytes[at]);
    size_t length = SequenceLength(lead);
    // A sequence cut short by the end of the bytes counts as invalid.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 0;
    }
    const auto second = length > 1 ? static_cast<unsigned char>(bytes[at + 1]) : 0;
    // These second-byte limits exclude forms the lead byte alone allows: E0 80 80 would be an
    // overlong U+0000, ED A0 80 a surrogate, and F4 90 80 80 lies past U+10FFFF.
    if (length == 3) {
        if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
        if (lead == 0xED && second > 0x9F) return 0;  // surrogate
    } else if (length == 4) {
        if (lead == 0xF0 && second < 0x90) return 0;
        if (lead == 0xF4 && second > 0x8F) return 0;
    }
    return length;
}

void AppendHexEscape(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    // Empty input is valid.
    for (size_t i = 0; i < bytes.size();) {
        size_t length = CharacterLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string EscapeForLine(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        size_t length = CharacterLength(bytes, i);
        if (length > 1) {
            // C1 controls (U+0080 to U+009F) drive some terminals as their escape does.
            if (byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
                AppendHexEscape(out, byte);
                AppendHexEscape(out, static_cast<unsigned char>(bytes[i + 1]));
            } else {
                out.append(bytes.substr(i, length));
            }
            i += length;
            continue;
        }
        // The byte here is ASCII or one that starts no well-formed character, so it is taken
        // alone.
        ++i;
        switch (byte) {
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            default:
                break;
        }
        // A stray byte such as 0x80 becomes \x80, and so does a control such as 0x1B.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            AppendHexEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string LineToUtf8(std::string_view line) {
    if (IsValidUtf8(line)) return std::string(line);
    return Cp932ToUtf8(line);
}

bool SkipUtf8Bom(std::string_view& text) {
    if (text.substr(0, kUtf8Bom.size()) != kUtf8Bom) return false;
    text.remove_prefix(kUtf8Bom.size());
    return true;
}

// Cutting "aé" (61 C3 A9) to 2 bytes lands on A9, a continuation byte, so the length steps back to
// 1 and the character stays whole.
size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace platform::text
