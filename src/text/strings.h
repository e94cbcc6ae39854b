// The string table of the user interface: texts by identifier.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"

namespace korvanta {

enum StringId : uint32_t {
    kStrMemoryAllocationFailed = 1,
    kStrCouldNotOpenFile = 3,
    kStrUnknownFormat = 4,
    kStrMapperNotSupported = 5,
    kStrUnknownOpcode = 6,
    kStrResolutionFailure = 9,
    kStrDeviceListOverflow = 10,
    kStrPcmDeviceFailed = 14,
    kStrBrokenFile = 15,
    kStrOldFormatQuestion = 16,
    kStrBiosLoadFailed = 17,
    kStrCannotSaveFormat = 18,
    kStrCannotCreateTemporary = 19,
    kStrSaveFailure = 20,
    kStrInputFilename = 21,
    kStrOverwriteQuestion = 22,
    kStrInputMapperNumber = 23,
    kStrBarcodeInvalid = 25,
    kStrTrainerNotSupported = 26,
    kStrMaybeDifferent = 27,
    kStrIllegalImage = 28,
    kStrScanQuestion = 29,
    kStrOldKorPrgBank = 30,
    kStrOldKorLowerBank = 31,
    kStrOldKorUnsupported = 32,
    kStrDamagedFileKept = 33,
    kStrKeyUsedTwiceQuestion = 34,
    kStrWindowTitle = 97,
    kStrCaption = 98,
    kStrErrorCaption = 99,
    kStrModeFormat = 100,  // "%ldx%ldx%ld"
    kStrNoExtDevice = 20000,
    kStrReadBarcodeItem = 20001,
    kStrKaraokeItem = 20002,
    kStrVsUnisystemItem = 20003,
    kStrNoKaraokePack = 21000,
    kStrKaraokePack1 = 21001,
    kStrKaraokePack2 = 21002,
    kStrUnknownKaraokePack = 21003,
    kStrVsPaletteNames = 23000,  // 23000-23007, one per VS palette
    kStrWindowMode = 24000,
    kStrSituationNames = 24001,  // 24001-24008, the display situations 0-7
    kStrProgramNameVersion = 65535,
};

// One text of a string table.
struct StringEntry {
    uint32_t id;
    const char* text;
};

// The languages whose tables the program carries, by Windows language id
// (0x409 English, then 0x411 Japanese).
std::span<const int32_t> BuiltInLanguages();
// A carried table in ascending id order (also 0x404, Traditional Chinese,
// which the Windows program takes from its language plug-in rather than
// its own resources); empty for another language.
std::span<const StringEntry> BuiltInStringTable(int32_t language);

// Chooses the table GetString reads: a carried language (false, and
// nothing changes, for one the program does not carry) or a table loaded
// from elsewhere (the Windows program's resources), which the caller keeps
// alive while it is current. Texts are UTF-8.
bool SelectLanguage(int32_t language);
void SelectStringTable(std::span<const StringEntry> table, int32_t language);
int32_t CurrentLanguage();

// The text of an identifier in the current language, or null when the table
// has none (callers then show nothing).
const char* GetString(uint32_t id);
// The same in a given table (ascending by id).
const char* FindString(std::span<const StringEntry> table, uint32_t id);

// The printf fields of a text in order, by the argument each reads (with
// its size and any '*' width or precision); "%%" is no field.
std::string FormatFields(std::string_view text);
// A text loaded from elsewhere for an identifier: the text itself, or the
// English one when their fields differ, since the program formats it with
// the English text's arguments (a translation asking for others would read
// arguments never passed).
const char* CheckedTranslation(uint32_t id, const char* text);

// The text with printf-style fields filled, or "" when the id has no text.
std::string FormatString(uint32_t id, ...);

// The string a message box of this kind is captioned with.
inline uint32_t MessageCaption(MessageKind kind) {
    return kind == MessageKind::TimerFailure ? kStrErrorCaption : kStrCaption;
}

// A message box with a string-table text; fields as for FormatString.
bool ShowStringMessage(Host& host, MessageKind kind, uint32_t id, ...);

}  // namespace korvanta
