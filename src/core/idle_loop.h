// Wait loops. Most games spend much of each frame in a short loop that only
// reads memory (`lda count / cmp count / beq`, `bit $2002 / bvc`). When one
// pass of such a loop leaves every register and flag as it found them and
// nothing it reads can change before the next timed event, every further
// pass until then is the same: the Cpu adds the cycles of those passes at
// once. The result is exactly that of running them one by one.
#pragma once
#include <array>
#include <cstdint>

namespace korvanta {

class Console;

// The registers a loop run in one go changes, in the Cpu's run-time form
// (see cpu_arithmetic.h).
struct BatchRegisters {
    uint8_t a = 0, x = 0, y = 0, p = 0;
    uint32_t c = 0, nz = 0;
};

// What one pass of a loop may not change.
struct LoopRegisters {
    uint32_t nz = 0, c = 0;
    uint8_t a = 0, x = 0, y = 0, s = 0, p = 0;
    bool operator==(const LoopRegisters&) const = default;
};

// Pad-polling loops. A title screen that waits for a button strobes the
// pads and reads them over and over, storing the bits in work RAM, often
// with a loop inside: none of the loops below. But the pads change only
// where the frame driver polls input. When an instruction that strobes the
// pads ends with the registers, work RAM and the pads' shift state exactly
// as when it last did, and nothing else happened in between (no other
// register, no cartridge RAM, no timed check), every further pass until the
// next event is the same, and their cycles are added at once.
struct PassWatch {
    static constexpr uint32_t kNone = 0x10000;
    struct Arrival {
        uint32_t head = kNone;
        uint32_t cycles = 0;
        LoopRegisters registers;
    };
    // After the last strobes at two places (a pass may strobe in more than
    // one): where the next instruction starts, when, and with what registers.
    std::array<Arrival, 2> arrivals;
    int newest = 0;
    int kept = -1;  // the arrival whose work RAM and port state are kept below
    std::array<uint8_t, 0x800> ram;
    uint64_t ports = 0;
    bool strobed = false;   // the instruction running strobed the pads
    bool watching = false;  // nothing but work RAM and the pads changed since the last strobe
    bool restart = false;   // the arrivals are older than that
    uint32_t resumeAt = 0;  // the checks' time before Strobe brought it forward

    // Something outside the Cpu, work RAM and the pads may have changed.
    void Forget() { watching = false; }
    // An instruction sets the pads' strobe: the first such since the last
    // Forget starts watching, the next ones are looked at after the
    // instruction (`checkAt` brought forward).
    void Strobe(uint32_t& checkAt) {
        if (watching) {
            strobed = true;
            resumeAt = checkAt;
            checkAt = 0;
        } else {
            watching = true;
            restart = true;
        }
    }
};

// The Cpu's record of the last backward jump: where it went, when, and
// with what registers. A Bus call, a store to cartridge RAM or a timed
// check forgets it (loops in work RAM are never counted), so two arrivals
// in a row at one head without a Forget in between are one pass of the
// code as it is now.
struct LoopWatch {
    static constexpr uint32_t kNone = 0x10000;
    uint32_t head = kNone;
    uint32_t arrival = 0;     // cycles at the last arrival
    bool vblankClear = false;  // the vertical-blank flag was clear then
    bool notALoop = false;     // the code from the head failed the scan
    bool scanned = false;      // its code was scanned for anything but reads
    LoopRegisters registers;

    void Forget() { head = kNone; }
};

// Whether one pass from `head` to the jump at `closing` does nothing but
// reads of memory that stays steady, judging indexed reads not at all. A
// loop that fails this is never counted, whatever its registers.
bool PassOnlyReads(const Console& console, uint16_t head, uint16_t closing);

// The cycles of the whole passes of the loop from `head` to the jump at
// `closing` (a branch or JMP back to `head`) that can be counted at once:
// the last pass ends before `checkAt` (the first cycle at which the Cpu's
// timed checks can act) and before anything the loop reads can change. 0
// when no whole pass fits, or when the loop does anything else than reads
// (a store, a branch inside, a register with side effects, a stack
// operation other than a call or a push that the pass takes back): then
// `notALoop` is set as well.
// `previous` and `now` are the cycles of the last two arrivals;
// `vblankClear` tells whether the vertical-blank flag was clear at both.
uint32_t SkippableLoopCycles(const Console& console, uint16_t head, uint16_t closing, const LoopRegisters& registers,
                             uint32_t previous, uint32_t now, uint32_t checkAt, bool vblankClear, bool& notALoop);

// Table loops. Clearing or copying a table in work RAM (`sta $0200,x /
// inx / inx / inx / inx / bne`, `lda $0340,y / sta $0320,y / dey / bpl`)
// is the other loop most games run every frame. Its passes touch work RAM
// only, so whole passes that end before the next timed check can be done at
// once with the same memory, registers and cycles.
struct TableLoop {
    // An indexed access of work RAM: `abs,x`, `abs,y` or `zp,x`.
    struct Access {
        uint16_t base = 0;
        bool zeroPage = false;  // the address wraps within page zero
    };
    bool loads = false;      // an LDA comes before the store
    Access load, store;
    bool indexY = false;     // the accesses and the steps use Y
    bool untilNegative = false;  // closed by BPL rather than BNE
    int8_t step = 0;         // the index's change per pass
    uint8_t passCycles = 0;  // a pass that jumps back, without page crossings
};

// Whether the code from `head` to the jump at `closing` is an optional LDA
// and an STA (both indexed, within work RAM, by one register), one to four
// steps of that index (all INX, DEX, INY or DEY) and a BNE or BPL back.
bool MatchTableLoop(const Console& console, uint16_t head, uint16_t closing, TableLoop& loop);

// Runs the passes of `loop` from the head with `index` (and the A it
// loads), as long as the pass jumps back and ends before `checkAt`; returns
// the cycles they took (`index` and `a` move on).
uint32_t RunTablePasses(const TableLoop& loop, std::array<uint8_t, 0x800>& ram, uint8_t& a, uint8_t& index,
                        uint32_t cycles, uint32_t checkAt);

// Delay loops. Some programs burn time in loops that touch no memory at
// all: `sbc #7 / cmp #7 / bcs` (A counts down by a constant, the delay of
// many test programs) or `dey / bne` (an index counts to zero). Their passes
// before the next timed check run at once, with the instructions' own
// arithmetic, so registers, flags and cycles are those of running them one
// by one.
struct DelayLoop {
    bool subtracts = false;  // SBC #subtrahend, CMP #compared, BCS back
    uint8_t subtrahend = 0, compared = 0;
    bool indexY = false;     // else: one to four INX, DEX, INY or DEY and BNE back
    int8_t step = 0;         // the index's change per pass
    uint8_t passCycles = 0;  // a pass that jumps back
};

// Whether the code from `head` to the jump at `closing` is a delay loop.
bool MatchDelayLoop(const Console& console, uint16_t head, uint16_t closing, DelayLoop& loop);

// Runs the passes of `loop` from the head as long as the pass jumps back
// and ends before `checkAt`; returns the cycles they took.
uint32_t RunDelayPasses(const DelayLoop& loop, BatchRegisters& registers, uint32_t cycles, uint32_t checkAt);

// A loop met at its head a second time with other registers, so no wait
// loop now: a table or delay loop runs its passes before `checkAt` at once
// (the cycles they took are returned, `registers` move on). `notALoop` tells
// whether the code may never be counted as a wait loop either.
uint32_t RunLoopInOneGo(Console& console, uint16_t head, uint16_t closing, BatchRegisters& registers, uint32_t cycles,
                        uint32_t checkAt, bool& notALoop);

// After an instruction that strobed the pads, with the next at `head`:
// the cycles of the whole passes that repeat the last one and end before
// `checkAt`, or 0 (then the arrival is recorded for the next).
uint32_t RepeatingPassCycles(const Console& console, PassWatch& watch, uint16_t head, const LoopRegisters& registers,
                             uint32_t cycles, uint32_t checkAt);

}  // namespace korvanta
