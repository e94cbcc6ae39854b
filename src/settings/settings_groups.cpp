// The groups of keys, their defaults and their reading rules.
#include <algorithm>

#include "settings/settings.h"

namespace korvanta {
namespace {

// Path keys keep at most 511 characters when read, and resolution keys at most 127.
constexpr uint32_t kPathBuffer = 512;
constexpr uint32_t kResolutionBuffer = 128;

}  // namespace

std::vector<SettingField> WindowPlacementSetting::Fields() {
    // The whole placement record is stored under one key as hex digits, kWindowPlacementBytes
    // bytes long.
    return {HexField("Display", "WindowPlacement", bytes.data(), static_cast<uint32_t>(bytes.size()))};
}
void WindowPlacementSetting::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }

namespace {
// The record's fields, little-endian 32-bit words.
constexpr size_t kLength = 0, kShowCommand = 8, kMinPoint = 12, kMaxPoint = 20, kNormalRect = 28;
// Set writes only these two show commands, while Get treats only 3 as maximised and any other
// value as normal.
constexpr int32_t kShowNormal = 1, kShowMaximised = 3;

// Reads a little-endian word, so the bytes 2C 00 00 00 give 44. The top byte is widened to
// uint32_t before its shift so that moving it into bit 31 stays in unsigned arithmetic.
int32_t Word(const std::array<uint8_t, kWindowPlacementBytes>& bytes, size_t at) {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24);
}

// The inverse of Word, low byte first: -1 becomes FF FF FF FF.
void SetWord(std::array<uint8_t, kWindowPlacementBytes>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
}  // namespace

// A record whose length word is not kWindowPlacementBytes is rejected, and so is one whose
// rectangle is empty or inverted. Left 100 with right 100 therefore gives nullopt.
std::optional<WindowPlacementSetting::Place> WindowPlacementSetting::Get() const {
    if (Word(bytes, kLength) != static_cast<int32_t>(kWindowPlacementBytes)) return std::nullopt;
    Place place{Word(bytes, kNormalRect), Word(bytes, kNormalRect + 4), Word(bytes, kNormalRect + 8),
                Word(bytes, kNormalRect + 12), Word(bytes, kShowCommand) == kShowMaximised};
    if (place.right <= place.left || place.bottom <= place.top) return std::nullopt;
    return place;
}

// Rebuilds the record from nothing. Zeroing comes first so every word not set here is 0; the
// minimum and maximum points are -1, and the rectangle goes in as left, top, right, bottom, the
// order Get reads.
void WindowPlacementSetting::Set(const Place& place) {
    bytes.fill(0);
    SetWord(bytes, kLength, static_cast<int32_t>(kWindowPlacementBytes));
    SetWord(bytes, kShowCommand, place.maximised ? kShowMaximised : kShowNormal);
    for (size_t at : {kMinPoint, kMinPoint + 4, kMaxPoint, kMaxPoint + 4}) SetWord(bytes, at, -1);
    const int32_t rect[4] = {place.left, place.top, place.right, place.bottom};
    for (size_t i = 0; i < 4; ++i) SetWord(bytes, kNormalRect + 4 * i, rect[i]);
}
bool WindowPlacementSetting::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> LanguageSettings::Fields() {
    return {IntField("Language", "Language", language), TextField("Language", "PlugInFile", plugInFile, kPathBuffer)};
}
void LanguageSettings::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }
bool LanguageSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

// A stored 0 means unset and falls back to systemDefault, and a language with no menu falls back
// to 1033. With the list {1033, 1041}, stored 0 and system 1041 give 1041, while stored 1036 gives
// 1033. An empty list always gives 1033.
int32_t ResolveLanguage(int32_t stored, int32_t systemDefault, std::span<const int32_t> languagesWithMenu) {
    constexpr int32_t kEnglish = 1033;
    int32_t language = stored == 0 ? systemDefault : stored;
    return std::find(languagesWithMenu.begin(), languagesWithMenu.end(), language) != languagesWithMenu.end()
               ? language
               : kEnglish;
}

std::vector<SettingField> RewindSettings::Fields() {
    return {BoolField("Rewind", "Enabled", enabled), IntField("Rewind", "Seconds", seconds)};
}
// Clamping after the read replaces out-of-range stored values: 0 becomes 1, and anything above
// kMaxSeconds becomes kMaxSeconds.
void RewindSettings::Read(const ProfileFile& profile) {
    ReadGroup(*this, profile);
    seconds = std::clamp(seconds, 1, kMaxSeconds);
}
bool RewindSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> SpeedSettings::Fields() {
    const char* s = "Speed";
    return {IntField(s, "DrawFrame", drawFrame),   IntField(s, "ExecSpeed", execSpeed),
            IntField(s, "Occupation", occupation), ByteField(s, "Benchmark", benchmark),
            ByteField(s, "AutoFrame", autoFrame),  ByteField(s, "FullSpeed", fullSpeed)};
}
// A nonzero fullSpeed overrides the stored speed and occupation with their maximums before
// clamping, so the stored values don't count while it is set.
void SpeedSettings::Read(const ProfileFile& profile) {
    ReadGroup(*this, profile);
    if (fullSpeed != 0) {
        execSpeed = kMaxExecSpeed;
        occupation = kMaxOccupation;
    }
    execSpeed = std::clamp(execSpeed, 1, kMaxExecSpeed);
    drawFrame = std::clamp(drawFrame, 1, kMaxDrawFrame);
    occupation = std::clamp(occupation, 1, kMaxOccupation);
}
// No clamping is done here. ReadAtStartup calls this after Read, so these values replace whatever
// Read produced.
void SpeedSettings::UseNormalSpeed() {
    fullSpeed = 0;
    execSpeed = 100;
    occupation = 3;
}
bool SpeedSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> SoundSettings::Fields() {
    const char* s = "Sound";
    return {IntField(s, "MMVolume", mmVolume), IntField(s, "SamplingRate", samplingRate),
            BoolField(s, "NoReverb", noReverb), BoolField(s, "UseDirectSound", useDirectSound),
            IntField(s, "BufferSize", bufferSize)};
}
// Volume is kept in 0..kMaxVolume and buffer size in 1..kMaxBufferSize. A rate not listed in
// kRates is replaced by the rate of a default-built SoundSettings.
void SoundSettings::Read(const ProfileFile& profile) {
    ReadGroup(*this, profile);
    mmVolume = std::clamp(mmVolume, 0, kMaxVolume);
    bufferSize = std::clamp(bufferSize, 1, kMaxBufferSize);
    if (std::find(kRates.begin(), kRates.end(), samplingRate) == kRates.end()) samplingRate = SoundSettings{}.samplingRate;
}
bool SoundSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> SaveSettings::Fields() {
    const char* s = "Save";
    return {ByteField(s, "SaveType", saveType),
            ByteField(s, "KRTFolderUse", krtFolderUse),
            TextField(s, "KRTFolder", krtFolder, kPathBuffer),
            ByteField(s, "KRTSeparate", krtSeparate),
            ByteField(s, "SAVFolderUse", savFolderUse),
            TextField(s, "SAVFolder", savFolder, kPathBuffer),
            ByteField(s, "SAVTerminate", savTerminate),
            ByteField(s, "DiskBiosFolderUse", diskBiosFolderUse),
            TextField(s, "DiskBiosFolder", diskBiosFolder, kPathBuffer)};
}
void SaveSettings::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }
bool SaveSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> DisplayModeSettings::Fields() {
    const char* s = "DisplayMode";
    std::vector<SettingField> fields{BoolField(s, "SavePosition", savePosition),
                                     BoolField(s, "TopMost", topMost),
                                     BoolField(s, "NoMessage", noMessage),
                                     BoolField(s, "AutoDrawMode", autoDrawMode),
                                     IntField(s, "WinDrawSize", winDrawSize),
                                     IntField(s, "WinDrawSizeX", winDrawSizeX),
                                     IntField(s, "WinDrawSizeY", winDrawSizeY),
                                     IntField(s, "FullDrawSize", fullDrawSize),
                                     IntField(s, "FullDrawSizeX", fullDrawSizeX),
                                     IntField(s, "FullDrawSizeY", fullDrawSizeY),
                                     TextField(s, "BootReso", bootReso, kResolutionBuffer),
                                     TextField(s, "FullReso", fullReso, kResolutionBuffer)};
    // Binds DrawMode0 to DrawMode7 to the elements of drawMode, in order, and likewise CheckMode0
    // to CheckMode7 below.
    for (int i = 0; i < 8; ++i) fields.push_back(IntField(s, "DrawMode" + std::to_string(i), drawMode[i]));
    for (int i = 0; i < 8; ++i) fields.push_back(IntField(s, "CheckMode" + std::to_string(i), checkMode[i]));
    return fields;
}
void DisplayModeSettings::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }
bool DisplayModeSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

std::vector<SettingField> RecentLists::Fields() {
    std::vector<SettingField> fields;
    // Both lists use the key names Item0 to Item3, told apart only by their sections, RecentFile
    // and RecentFolder.
    for (int i = 0; i < 4; ++i) fields.push_back(TextField("RecentFile", "Item" + std::to_string(i), files[i], kPathBuffer));
    for (int i = 0; i < 4; ++i)
        fields.push_back(TextField("RecentFolder", "Item" + std::to_string(i), folders[i], kPathBuffer));
    return fields;
}
void RecentLists::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }
bool RecentLists::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

// The joystick number is appended to the key names: joystick 1 uses CalibrateX1 and CalibrateY1.
std::vector<SettingField> JoystickCalibration::Fields(int joystick) {
    return {IntField("JoyDevice", "CalibrateX" + std::to_string(joystick), x),
            IntField("JoyDevice", "CalibrateY" + std::to_string(joystick), y)};
}
// Resetting first makes a missing key yield the default rather than whatever this object held
// before.
void JoystickCalibration::Read(const ProfileFile& profile, int joystick) {
    *this = JoystickCalibration{};
    ReadFields(profile, Fields(joystick));
}
bool JoystickCalibration::Write(ProfileFile& profile, int joystick) const {
    // Fields is not const because it binds references, and WriteFields only reads through them.
    // The file is saved right away, and Save's result is returned.
    WriteFields(profile, const_cast<JoystickCalibration&>(*this).Fields(joystick));
    return profile.Save();
}

std::vector<SettingField> TabletSettings::Fields() { return {IntField("OekakidsTablet", "Mode", mode)}; }
void TabletSettings::Read(const ProfileFile& profile) { ReadGroup(*this, profile); }
bool TabletSettings::Write(ProfileFile& profile) const { return WriteGroup(*this, profile); }

// Speed has to be read before the first-start check so that UseNormalSpeed can overwrite what Read
// produced.
void ProgramSettings::ReadAtStartup(const ProfileFile& profile) {
    placement.Read(profile);
    language.Read(profile);
    speed.Read(profile);
    // The stored defaults mean "as fast as the machine can"; a first start
    // runs games at their own speed instead. Once the file exists its keys
    // stand as written.
    if (!profile.Existed()) speed.UseNormalSpeed();
    rewind.Read(profile);
    sound.Read(profile);
    keys.Read(profile);
    save.Read(profile);
    displayMode.Read(profile);
    recent.Read(profile);
}

bool ProgramSettings::WriteAtTeardown(ProfileFile& profile) const {
    // The nine groups read by ReadAtStartup are split between this and WriteAtExit, three here and
    // six there.
    return WriteGroups(profile, displayMode, recent, placement);
}

bool ProgramSettings::WriteAtExit(ProfileFile& profile) const {
    return WriteGroups(profile, save, keys, language, speed, rewind, sound);
}

}  // namespace korvanta
