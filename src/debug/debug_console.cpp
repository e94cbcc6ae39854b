/*
 * A text debugger for the running game: a line given to Enter is matched against a table of
 * command words and dispatched through Run to a handler, and every handler writes its answer
 * through Print or Printf into one output buffer that also feeds onPrint. Open must come first,
 * since Enter ignores input while the console is closed, and Exit closes it again. dumpAddress and
 * listAddress carry over between commands, so repeated d or l commands continue where the last one
 * stopped. Open points both back at the program counter each time it is called.
 */
#include "debug/debug_console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/console.h"
#include "debug/disassembler.h"

namespace korvanta {
namespace {

constexpr const char* kBanner = "Korvanta Debug Console Version 0.00 Beta\r\n\r\n>";
constexpr const char* kPrompt = ">";
// Instructions disassembled by one l command.
constexpr int kListCount = 10;
// Bytes shown by a d command that gives no count.
constexpr uint32_t kDefaultDumpCount = 256;
// Bytes per window in DumpWindow (64 lines of 16), and also the address step per page number in
// its labels.
constexpr int kWindowBytes = 1024;

constexpr const char* kHelp[] = {
    "  Commands",
    "exit                exit debug process",
    "help or ?           command help",
    "vtd [page]          VRAM dump",
    "vpd [page]          VRAM page dump (Extend Mapper only #5,#9,#10...)",
    "mirror              Show Mirroring",
    "r                   Show Register",
    "s [address]         Step run instruction",
    "go [address]        run instruction",
    "stop                Stop running",
    "d [address]         dump memory",
    "l [address]         disasemble memory ",
};

// Only the capitals of `text` are lowered, so `word` must already be lowercase: "EXIT" matches
// "exit", and symbols such as "?" compare as they are.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal number (an optional "0x" before it), consumed from `text`;
// values too large for 32 bits stay at the largest. Nothing when `text`
// does not start with one.
bool TakeHex(std::string_view& text, uint32_t& value) {
    // The prefix is dropped only when a hex digit follows it, so a bare "0x" reads as 0 and leaves
    // "x" in `text`.
    SkipBlanks(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0)
        text.remove_prefix(2);
    if (text.empty() || HexDigit(text.front()) < 0) return false;
    uint64_t number = 0;
    for (; !text.empty() && HexDigit(text.front()) >= 0; text.remove_prefix(1))
        number = std::min<uint64_t>(number * 16 + HexDigit(text.front()), UINT32_MAX);
    value = static_cast<uint32_t>(number);
    return true;
}

// An address argument: 0, like no address at all, keeps the current one.
bool TakeAddress(std::string_view& text, uint16_t& address) {
    uint32_t value = 0;
    // A failed parse or a value of 0 returns false and leaves `address` as it was; only the low 16
    // bits are kept, so "12345" gives $2345.
    if (!TakeHex(text, value) || value == 0) return false;
    address = static_cast<uint16_t>(value & 0xFFFF);
    return true;
}

// A decimal page number (default 0); false when it is not within 0..last.
bool TakePage(std::string_view text, int last, int& page) {
    SkipBlanks(text);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // Text with no digits gives 0, so an empty argument or "abc" selects page 0; anything after
    // the digits is ignored, so "3x" is page 3.
    int64_t number = 0;
    for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1))
        number = std::min<int64_t>(number * 10 + (text.front() - '0'), INT32_MAX);
    if (negative) number = -number;
    page = static_cast<int>(number);
    return page >= 0 && page <= last;
}

}  // namespace

enum class DebugConsole::Command : uint8_t {
    Exit, Help, ViewPage, ViewExtension, Mirror, Registers, Stop, Step, Go, Dump, List
};

namespace {

using Command = DebugConsole::Command;

// Tried in this order, each matching any input that begins with it: "rx"
// is "r", and "stop" must come before "s".
struct CommandWord {
    std::string_view text;
    Command command;
};
// The rest of the line after the matched word is the argument, so "d8000" and "d 8000" both dump
// from $8000, because TakeHex skips blanks.
constexpr CommandWord kWords[] = {
    {"exit", Command::Exit},       {"?", Command::Help},           {"help", Command::Help},
    {"vtd", Command::ViewPage},    {"vpd", Command::ViewExtension}, {"mirror", Command::Mirror},
    {"r", Command::Registers},     {"stop", Command::Stop},        {"s", Command::Step},
    {"go", Command::Go},           {"d", Command::Dump},           {"l", Command::List},
};

}  // namespace

void DebugConsole::Open() {
    Machine& m = console_.machine;
    // Opening always halts the game and resets both addresses, even when already open; the banner,
    // which ends with the prompt, prints only on the first call.
    m.RunState = 0;
    dumpAddress = listAddress = m.pc;
    if (open_) return;
    open_ = true;
    Print(kBanner);
}

void DebugConsole::Enter(std::string_view line) {
    if (!open_) return;
    // Input is cut to kMaxInput characters before it is echoed and parsed.
    line = line.substr(0, kMaxInput);
    Print(std::string(line) + "\r\n");
    for (const CommandWord& word : kWords) {
        if (!StartsWithNoCase(line, word.text)) continue;
        Run(word.command, line.substr(word.text.size()));
        // After exit the console is closed, so no prompt follows.
        if (open_) Print(kPrompt);
        return;
    }
    Print("Systax Error.\r\n");
    Print(kPrompt);
}

void DebugConsole::Print(std::string_view text) {
    // The trim happens before appending, so the buffer can exceed kTrimAbove by one piece of text;
    // revision_ grows on every print so a viewer can tell the text changed.
    if (output_.size() > kTrimAbove) output_.erase(0, kTrimCount);
    output_.append(text);
    ++revision_;
    if (onPrint) onPrint(text);
}

void DebugConsole::Printf(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // A va_list cannot be reused after vsnprintf has consumed it, so the copy serves the second,
    // full-size attempt.
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        Print(std::string_view(small, static_cast<size_t>(length)));
        return;
    }
    // Output of 256 characters or more is formatted again into a string of exactly that length
    // (the +1 makes room for the terminator); a formatting error prints an empty string.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    Print(text);
}

void DebugConsole::ShowRegisters() {
    const Machine& m = console_.machine;
    static constexpr char kFlagLetters[] = "NV-BDIZC";
    char flags[9] = {};
    for (int bit = 0; bit < 8; ++bit) {
        bool set = m.p & (0x80 >> bit);
        // The flags read from bit 7 down, a letter when set and '-' when clear; position 2 (bit 5)
        // is always '-'. For example, p = $24 prints "-----I--".
        flags[bit] = bit != 2 && set ? kFlagLetters[bit] : '-';
    }
    // The instruction at PC supplies the DATA and OP fields.
    Disassembly d = Disassemble(console_, m.pc);
    Printf("PC:%04X SP:%02X FR:%s\r\nA:%02X X:%02X Y:%02X DATA:%s OP:%s\r\n", m.pc, m.s, flags, m.a, m.x, m.y,
           d.data.c_str(), d.op.c_str());
}

void DebugConsole::Run(Command command, std::string_view argument) {
    switch (command) {
        case Command::Exit: Exit(); break;
        case Command::Help: Help(); break;
        case Command::ViewPage: ViewPage(argument); break;
        case Command::ViewExtension: ViewExtensionPage(argument); break;
        case Command::Mirror: ShowMirroring(); break;
        case Command::Registers:
            if (!NeedsGame()) ShowRegisters();
            break;
        case Command::Stop:
            if (NeedsGame()) break;
            console_.machine.RunState = 0;
            ShowRegisters();
            break;
        case Command::Step: Step(argument); break;
        case Command::Go: Go(argument); break;
        case Command::Dump: DumpMemory(argument); break;
        case Command::List: List(argument); break;
    }
}

// Without a game there is no program memory to read or run: the console
// says so instead.
bool DebugConsole::NeedsGame() {
    // A null mapper means no game is loaded.
    if (console_.mapper) return false;
    Print("No game is loaded.\r\n");
    return true;
}

void DebugConsole::Help() {
    for (const char* line : kHelp) Printf("%s\r\n", line);
}

void DebugConsole::DumpWindow(const uint8_t* window, int page) {
    // An unmapped window shows as zeroes, as the renderer sees it.
    static constexpr uint8_t kBlank[16] = {};
    // Each line is labelled page * 1024 plus its offset, so page 9 starts at 2400.
    for (int line = 0; line < kWindowBytes / 16; ++line) {
        const uint8_t* b = window ? window + line * 16 : kBlank;
        Printf("%04X:%02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X\r\n",
               page * kWindowBytes + line * 16, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
               b[11], b[12], b[13], b[14], b[15]);
    }
}

void DebugConsole::ViewPage(std::string_view argument) {
    int page = 0;
    if (!TakePage(argument, 15, page)) {
        Print("Page out of range (0-15).\r\n");
        return;
    }
    const Ppu& ppu = console_.ppu;
    // Pages 0–3 are the name tables, 4–7 the attribute cache windows and 8–15 the character
    // windows.
    const uint8_t* window = page < 4 ? ppu.nameTable[page]
                            : page < 8 ? ppu.attributeCacheWindow[page - 4]
                                       : ppu.chrWindow[page - 8];
    DumpWindow(window, page);
}

void DebugConsole::ViewExtensionPage(std::string_view argument) {
    if (NeedsGame()) return;
    // Only boards with renderMode 1 have extension windows to show.
    if (console_.mapper->renderMode != 1) {
        Printf("Mapper#%d is not supported this operation.\r\n", static_cast<int>(console_.mapper->mapperNumber));
        return;
    }
    int page = 0;
    if (!TakePage(argument, 3, page)) {
        Print("Page out of range (0-3).\r\n");
        return;
    }
    DumpWindow(console_.ppu.extensionWindow[page], page);
}

void DebugConsole::ShowMirroring() {
    const Ppu& ppu = console_.ppu;
    const Machine& m = console_.machine;
    static constexpr const char* kOwnPages[] = {"0", "1", "Ext-0", "Ext-1"};
    for (int table = 0; table < 4; ++table) {
        const uint8_t* window = ppu.nameTable[table];
        auto inside = [window](const auto& memory) {
            return window && window >= memory.data() && window < memory.data() + memory.size();
        };
        auto offsetIn = [window](const auto& memory) { return static_cast<uint32_t>(window - memory.data()); };
        // A window that starts on a 1 KB boundary of the Ppu's own name-table RAM is named by its
        // index into kOwnPages.
        if (inside(ppu.nameTableRam) && offsetIn(ppu.nameTableRam) % kWindowBytes == 0) {
            // table * 4 as one hex digit gives the labels 2000, 2400, 2800 and 2C00.
            Printf("2%01X00:%s\r\n", table * 4, kOwnPages[offsetIn(ppu.nameTableRam) / kWindowBytes]);
            continue;
        }
        // Other memory is named by where it lies: character memory by its
        // offset with 01 on top, extension RAM with 02, anything else (a
        // board's own RAM) by the low bits of its address.
        uint32_t id;
        // A null window is inside nothing and so prints as Ext-00000000.
        if (inside(m.chrStorage))
            id = 0x01000000u | offsetIn(m.chrStorage);
        else if (inside(ppu.extensionRam))
            id = 0x02000000u | offsetIn(ppu.extensionRam);
        else
            id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
        Printf("2%01X00:Ext-%08lX\r\n", table * 4, static_cast<unsigned long>(id));
    }
}

void DebugConsole::Step(std::string_view argument) {
    if (NeedsGame()) return;
    Machine& m = console_.machine;
    // An address given with s moves PC before exactly one instruction runs.
    TakeAddress(argument, m.pc);
    console_.cpu.Run(RunMode::SingleStep);
    ShowRegisters();
}

void DebugConsole::Go(std::string_view argument) {
    if (NeedsGame()) return;
    Machine& m = console_.machine;
    // Only the run state is set here; the game itself resumes outside the console.
    TakeAddress(argument, m.pc);
    m.RunState = 1;
}

void DebugConsole::DumpMemory(std::string_view argument) {
    if (NeedsGame()) return;
    uint32_t count = kDefaultDumpCount;
    uint32_t address = 0;
    // A count can follow only an address; "d 0 20" keeps the current address and dumps 32 bytes.
    if (TakeHex(argument, address)) {
        if (address != 0) dumpAddress = static_cast<uint16_t>(address & 0xFFFF);
        TakeHex(argument, count);
    }
    // The count is capped at kMaxDumpCount, and a count of 0 prints nothing but leaves the address
    // where it was.
    count = std::min(count, kMaxDumpCount);
    std::string line;
    char cell[8];
    for (uint32_t i = 0; i < count; ++i) {
        // Addresses wrap at 16 bits, so a dump from $FFF8 continues at $0000.
        uint16_t at = static_cast<uint16_t>(dumpAddress + i);
        if (i % 16 == 0) {
            std::snprintf(cell, sizeof cell, "%04X:", at);
            line = cell;
        }
        std::snprintf(cell, sizeof cell, "%02X ", console_.ReadByte(at));
        line += cell;
        // A line is printed after every 16th byte and after the last byte.
        if (i % 16 == 15 || i + 1 == count) {
            line += "\r\n";
            Print(line);
        }
    }
    // The next d without an address continues right after this dump.
    dumpAddress = static_cast<uint16_t>(dumpAddress + count);
}

void DebugConsole::List(std::string_view argument) {
    if (NeedsGame()) return;
    TakeAddress(argument, listAddress);
    for (int i = 0; i < kListCount; ++i) {
        Disassembly d = Disassemble(console_, listAddress);
        Printf("%-15s%s\r\n", d.data.c_str(), d.op.c_str());
        // Each instruction's `next` moves the listing on, so the following l continues from here.
        listAddress = d.next;
    }
}

void DebugConsole::Exit() {
    Print("bye.\r\n");
    // Without a game there is nothing to run.
    if (console_.mapper) console_.machine.RunState = 1;
    // Closed, the console ignores Enter until Open is called again.
    open_ = false;
}

}  // namespace korvanta
