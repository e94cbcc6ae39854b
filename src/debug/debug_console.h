// The debug console: a command interpreter over one Console. Text goes in
// one command line at a time and comes out as the console's output text
// (CR LF line ends, as the Windows edit control wants them). The Windows
// dialog, the Linux window and the runner's --debug prompt are views of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvanta {

class Console;

class DebugConsole {
public:
    // The longest command line taken; the rest of a longer one is dropped.
    static constexpr size_t kMaxInput = 511;
    // Before text is appended to output longer than kTrimAbove characters,
    // its oldest kTrimCount characters are dropped.
    static constexpr size_t kTrimAbove = 28000;
    static constexpr size_t kTrimCount = 2000;
    // "d" prints at most the whole address space, whatever count it is given.
    static constexpr uint32_t kMaxDumpCount = 0x10000;

    explicit DebugConsole(Console& console) : console_(console) {}

    // The menu's Debug command: pauses the game and points "d" and "l" at
    // pc. Opening a closed console prints the banner and the prompt.
    void Open();
    bool IsOpen() const { return open_; }

    // A line typed in the input: echoed, run, then the prompt printed (not
    // after "exit", which closes the console). Ignored while closed.
    void Enter(std::string_view line);

    // Appends text to the output, trimming it first (see kTrimAbove). Boards'
    // debug lines arrive here through the host, open or not.
    void Print(std::string_view text);
    // Print with printf formatting; any length fits.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // pc, sp, the flags, a, x, y and the instruction at pc.
    void ShowRegisters();

    // The whole output text, for the views.
    const std::string& Output() const { return output_; }
    // Grows with every Print, so a view knows when to refresh and scroll.
    uint64_t Revision() const { return revision_; }

    // Called with every text appended (the runner writes it out as it comes).
    std::function<void(std::string_view)> onPrint;

    // Where the next "d" and "l" without an address continue.
    uint16_t dumpAddress = 0;
    uint16_t listAddress = 0;

    // The command words, defined with their table.
    enum class Command : uint8_t;

private:
    void Run(Command command, std::string_view argument);
    bool NeedsGame();
    void Help();
    void DumpWindow(const uint8_t* window, int page);
    void ViewPage(std::string_view argument);
    void ViewExtensionPage(std::string_view argument);
    void ShowMirroring();
    void Step(std::string_view argument);
    void Go(std::string_view argument);
    void DumpMemory(std::string_view argument);
    void List(std::string_view argument);
    void Exit();

    Console& console_;
    bool open_ = false;
    std::string output_;
    uint64_t revision_ = 0;
};

}  // namespace korvanta
