// Keys bound to variables, read and written by type.
#include "settings/settings.h"

namespace korvanta {
namespace {

// Gives the value 0 to 15 of a hex digit in either case, and -1 for any other character so the
// caller can reject the whole pair.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Each factory records a type tag and the address of the caller's variable, so that variable must
// outlive the field: ReadFields writes through the pointer and WriteFields reads through it.
SettingField IntField(const char* section, std::string key, int32_t& value) {
    return {section, std::move(key), SettingType::Int, &value, sizeof value};
}
SettingField BoolField(const char* section, std::string key, bool& value) {
    return {section, std::move(key), SettingType::Bool, &value, sizeof value};
}
SettingField ByteField(const char* section, std::string key, uint8_t& value) {
    return {section, std::move(key), SettingType::Byte, &value, sizeof value};
}
// bufferSize is a limit, not the string's length: GetString keeps at most bufferSize - 1
// characters and returns an empty text when it is 0.
SettingField TextField(const char* section, std::string key, std::string& value, uint32_t bufferSize) {
    return {section, std::move(key), SettingType::Text, &value, bufferSize};
}
// Here size is the number of bytes at bytes, and the hex text holds two digits for each.
SettingField HexField(const char* section, std::string key, uint8_t* bytes, uint32_t size) {
    return {section, std::move(key), SettingType::Hex, bytes, size};
}

// Writes two upper-case digits per byte, high half first, so {0x0A, 0xF3} becomes "0AF3"; an empty
// span gives an empty string.
std::string EncodeHexBytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Every byte of the span is set: byte i comes from characters 2i and 2i+1, and it becomes 0 if
// that pair is missing or holds a non-hex character. Text beyond 2 * size is ignored, so "0AZ"
// into 2 bytes gives {0x0A, 0}.
void DecodeHexBytes(std::string_view text, std::span<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = 0;
        if (2 * i + 1 >= text.size()) continue;
        int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high >= 0 && low >= 0) bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
}

// Each variable's current value is the default, so a missing key leaves it as it was.
void ReadFields(const ProfileFile& profile, std::span<const SettingField> fields) {
    for (const SettingField& f : fields) {
        switch (f.type) {
            case SettingType::Int: {
                auto& value = *static_cast<int32_t*>(f.value);
                value = profile.GetInt(f.section, f.key, value);
                break;
            }
            case SettingType::Bool: {
                auto& value = *static_cast<bool*>(f.value);
                // Any nonzero stored number reads as true, so "2" gives true.
                value = profile.GetInt(f.section, f.key, value ? 1 : 0) != 0;
                break;
            }
            case SettingType::Byte: {
                auto& value = *static_cast<uint8_t*>(f.value);
                // The stored number is cut to its low 8 bits, so 300 reads as 44.
                value = static_cast<uint8_t>(profile.GetInt(f.section, f.key, value));
                break;
            }
            case SettingType::Text: {
                auto& value = *static_cast<std::string*>(f.value);
                value = profile.GetString(f.section, f.key, value, f.size);
                break;
            }
            case SettingType::Hex:
                // A Hex buffer is touched only when the key exists; then all of it is rewritten,
                // and a short value zero-fills the rest.
                if (auto text = profile.Find(f.section, f.key))
                    DecodeHexBytes(*text, std::span<uint8_t>(static_cast<uint8_t*>(f.value), f.size));
                break;
        }
    }
}

// Bools go out as 1 or 0 and Hex buffers as upper-case digits, so the files ReadFields reads back
// yield the same values.
void WriteFields(ProfileFile& profile, std::span<const SettingField> fields) {
    for (const SettingField& f : fields) {
        switch (f.type) {
            case SettingType::Int: profile.SetInt(f.section, f.key, *static_cast<const int32_t*>(f.value)); break;
            case SettingType::Bool: profile.SetInt(f.section, f.key, *static_cast<const bool*>(f.value) ? 1 : 0); break;
            case SettingType::Byte: profile.SetInt(f.section, f.key, *static_cast<const uint8_t*>(f.value)); break;
            case SettingType::Text: profile.SetString(f.section, f.key, *static_cast<const std::string*>(f.value)); break;
            case SettingType::Hex:
                profile.SetString(f.section, f.key,
                                  EncodeHexBytes(std::span<const uint8_t>(static_cast<const uint8_t*>(f.value), f.size)));
                break;
        }
    }
}

}  // namespace korvanta
