#include "core/idle_loop.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/console.h"
#include "core/cpu_arithmetic.h"
#include "core/force_inline.h"

namespace korvanta {
namespace {

// The instructions a wait loop may contain besides calls and returns: they
// read at most one byte of memory and change nothing but registers and flags.
enum class Operand : uint8_t { None, Implied, Immediate, ZeroPage, ZeroPageX, ZeroPageY, Absolute, AbsoluteX, AbsoluteY };

constexpr std::array<Operand, 256> MakeOperandTable() {
    std::array<Operand, 256> table{};
    for (int op : {0xEA, 0x18, 0x38, 0xB8, 0xD8, 0xF8, 0xAA, 0xA8, 0x8A, 0x98, 0xBA}) table[op] = Operand::Implied;
    for (int op : {0xA9, 0xA2, 0xA0, 0xC9, 0xE0, 0xC0, 0x29, 0x09, 0x49, 0x69, 0xE9}) table[op] = Operand::Immediate;
    for (int op : {0xA5, 0xA6, 0xA4, 0xC5, 0xE4, 0xC4, 0x24, 0x25, 0x05, 0x45, 0x65, 0xE5}) table[op] = Operand::ZeroPage;
    for (int op : {0xB5, 0xD5, 0x35, 0x15, 0x55, 0x75, 0xF5, 0xB4}) table[op] = Operand::ZeroPageX;
    table[0xB6] = Operand::ZeroPageY;
    for (int op : {0xAD, 0xAE, 0xAC, 0xCD, 0xEC, 0xCC, 0x2C, 0x2D, 0x0D, 0x4D, 0x6D, 0xED}) table[op] = Operand::Absolute;
    for (int op : {0xBD, 0xDD, 0x3D, 0x1D, 0x5D, 0x7D, 0xFD, 0xBC}) table[op] = Operand::AbsoluteX;
    for (int op : {0xB9, 0xD9, 0x39, 0x19, 0x59, 0x79, 0xF9, 0xBE}) table[op] = Operand::AbsoluteY;
    return table;
}

constexpr std::array<Operand, 256> kOperands = MakeOperandTable();

bool SramOn(const Console& console) { return console.mapper && console.mapper->sramEnabled; }

// A byte of code in the program windows or enabled cartridge RAM; false
// elsewhere. Loops in work RAM are not counted: the Cpu's stores there do
// not tell the loop watch that code may have changed.
KORVANTA_INLINE inline bool CodeByte(const Console& console, uint16_t address, uint8_t& value) {
    const Machine& m = console.machine;
    if (address >= 0x8000) {
        value = m.prgWindow[(address >> 13) & 3][address & 0x1FFF];
    } else if (address >= 0x6000 && SramOn(console)) {
        value = m.sram[address & 0x1FFF];
    } else {
        return false;
    }
    return true;
}

enum class Source { Steady, Status, Changing };

// Whether a read of `address` answers the same until the next event:
// memory only the Cpu writes, the picture unit's write-only registers
// (read as 0) and its status, which moves with the picture line.
Source SourceOf(const Console& console, uint16_t address) {
    if (address < 0x2000 || address >= 0x8000) return Source::Steady;
    if (address < 0x4000) {
        switch (address & 7) {
            case 2: return Source::Status;
            case 7: return Source::Changing;  // the data port moves its address
            default: return Source::Steady;
        }
    }
    if (address >= 0x6000 && SramOn(console)) return Source::Steady;
    return Source::Changing;
}

// Indexed reads are judged with `registers`' X and Y, or not at all
// without them.
bool PassOnlyReads(const Console& console, uint16_t head, uint16_t closing, const LoopRegisters* registers,
                   bool& readsStatus) {
    // Follow the pass from the head to the closing jump. Calls are followed
    // into their routines; pushes must be pulled again within the pass, in
    // order (what a pass pushes is then the same every pass, and every pull
    // reads what this pass pushed).
    uint16_t pc = head;
    constexpr uint32_t kPushedA = 0x10000;
    std::array<uint32_t, 8> stack{};  // return addresses and kPushedA
    size_t depth = 0;
    for (int steps = 0; pc != closing || depth != 0; ++steps) {
        uint8_t opcode, low = 0, high = 0;
        if (steps == 64 || !CodeByte(console, pc, opcode)) return false;
        if (opcode == 0x60 || opcode == 0x68) {  // RTS, PLA
            if (depth == 0 || (stack[depth - 1] == kPushedA) != (opcode == 0x68)) return false;
            --depth;
            pc = static_cast<uint16_t>(opcode == 0x60 ? stack[depth] + 1 : pc + 1);
            continue;
        }
        if (opcode == 0x48) {  // PHA
            if (depth == stack.size()) return false;
            stack[depth++] = kPushedA;
            ++pc;
            continue;
        }
        Operand operand = opcode == 0x20 ? Operand::Absolute : kOperands[opcode];
        if (operand == Operand::None) return false;
        int length = operand == Operand::Implied ? 1 : operand >= Operand::Absolute ? 3 : 2;
        if (length > 1 && !CodeByte(console, static_cast<uint16_t>(pc + 1), low)) return false;
        if (length > 2 && !CodeByte(console, static_cast<uint16_t>(pc + 2), high)) return false;
        uint16_t address = static_cast<uint16_t>(low | high << 8);
        if (opcode == 0x20) {  // JSR
            if (depth == stack.size()) return false;
            stack[depth++] = static_cast<uint16_t>(pc + 2);
            pc = address;
            continue;
        }
        if (operand >= Operand::AbsoluteX && !registers) {
            pc = static_cast<uint16_t>(pc + 3);
            continue;
        }
        if (operand == Operand::AbsoluteX) address = static_cast<uint16_t>(address + registers->x);
        if (operand == Operand::AbsoluteY) address = static_cast<uint16_t>(address + registers->y);
        if (operand >= Operand::Absolute) {
            Source source = SourceOf(console, address);
            if (source == Source::Changing) return false;
            readsStatus |= source == Source::Status;
        }
        pc = static_cast<uint16_t>(pc + length);
    }
    return true;
}

}  // namespace

bool PassOnlyReads(const Console& console, uint16_t head, uint16_t closing) {
    bool readsStatus = false;
    return PassOnlyReads(console, head, closing, nullptr, readsStatus);
}

uint32_t SkippableLoopCycles(const Console& console, uint16_t head, uint16_t closing, const LoopRegisters& registers,
                             uint32_t previous, uint32_t now, uint32_t checkAt, bool vblankClear, bool& notALoop) {
    uint32_t period = now - previous;
    uint32_t limit = checkAt;
    if (period == 0 || limit <= now || limit - now <= period) return 0;
    // Until the scan below has passed, this is not a loop to count.
    notALoop = true;

    bool readsStatus = false;
    if (!PassOnlyReads(console, head, closing, &registers, readsStatus)) return 0;
    notALoop = false;

    if (readsStatus) {
        // A read with the flag set clears it and so answers differently from
        // the next; the flag itself is only raised by a timed check.
        if (!vblankClear) return 0;
        uint32_t until = console.ppu.StatusSteadyUntil(previous);
        if (until <= now) return 0;
        limit = std::min(limit, until);
        if (limit - now <= period) return 0;
    }
    return (limit - 1 - now) / period * period;
}

namespace {

// An indexed access at `pc` with one of the opcodes for X (`zpX`, `absX`)
// or Y (`absY`); `length` is set to its size. Every address it can reach
// must lie in work RAM.
bool MatchAccess(const Console& console, uint16_t pc, uint8_t zpX, uint8_t absX, uint8_t absY, bool& indexY,
                 TableLoop::Access& access, int& length) {
    uint8_t opcode, low, high = 0;
    if (!CodeByte(console, pc, opcode) || !CodeByte(console, static_cast<uint16_t>(pc + 1), low)) return false;
    if (opcode != zpX && opcode != absX && opcode != absY) return false;
    access.zeroPage = opcode == zpX;
    indexY = opcode == absY;
    length = access.zeroPage ? 2 : 3;
    if (length == 3 && !CodeByte(console, static_cast<uint16_t>(pc + 2), high)) return false;
    access.base = static_cast<uint16_t>(low | high << 8);
    return access.base <= 0x2000 - 0x100;
}

// The index steps of a counting loop: one to four of the same INX, DEX, INY
// or DEY from `pc` up to the jump at `closing`. Sets `indexY` and `step`
// (the index's change per pass; the steps take 2 cycles each).
bool MatchIndexSteps(const Console& console, uint16_t pc, uint16_t closing, bool& indexY, int8_t& step) {
    int count = static_cast<uint16_t>(closing - pc);
    uint8_t code;
    if (count < 1 || count > 4 || !CodeByte(console, pc, code)) return false;
    bool increments = code == 0xE8 || code == 0xC8;
    if (!increments && code != 0xCA && code != 0x88) return false;
    for (int i = 1; i < count; ++i) {
        uint8_t next;
        if (!CodeByte(console, static_cast<uint16_t>(pc + i), next) || next != code) return false;
    }
    indexY = code == 0xC8 || code == 0x88;
    step = static_cast<int8_t>(increments ? count : -count);
    return true;
}

// Whether the branch at `closing` leads back to `head`; sets its opcode and
// the cycles it takes when taken.
bool MatchJumpBack(const Console& console, uint16_t head, uint16_t closing, uint8_t& opcode, uint32_t& cycles) {
    uint8_t offset;
    if (!CodeByte(console, closing, opcode) || !CodeByte(console, static_cast<uint16_t>(closing + 1), offset))
        return false;
    uint16_t after = static_cast<uint16_t>(closing + 2);
    if (static_cast<uint16_t>(after + static_cast<int8_t>(offset)) != head) return false;
    cycles = ((after ^ head) & 0xFF00) ? 4 : 3;
    return true;
}

}  // namespace

bool MatchTableLoop(const Console& console, uint16_t head, uint16_t closing, TableLoop& loop) {
    // Most loops fail at their first byte.
    uint8_t first;
    if (!CodeByte(console, head, first)) return false;
    switch (first) {
        case 0xB5: case 0xBD: case 0xB9: case 0x95: case 0x9D: case 0x99: break;
        default: return false;
    }
    uint16_t pc = head;
    int length = 0;
    bool storeY = false;
    loop.loads = MatchAccess(console, pc, 0xB5, 0xBD, 0xB9, loop.indexY, loop.load, length);
    if (loop.loads) pc = static_cast<uint16_t>(pc + length);
    if (!MatchAccess(console, pc, 0x95, 0x9D, 0x99, storeY, loop.store, length)) return false;
    if (loop.loads && storeY != loop.indexY) return false;
    loop.indexY = storeY;
    pc = static_cast<uint16_t>(pc + length);
    bool stepsY;
    uint8_t jump;
    uint32_t jumpCycles;
    if (!MatchIndexSteps(console, pc, closing, stepsY, loop.step) || stepsY != loop.indexY ||
        !MatchJumpBack(console, head, closing, jump, jumpCycles) || (jump != 0xD0 && jump != 0x10))
        return false;
    loop.untilNegative = jump == 0x10;
    int accessCycles = (loop.loads ? 4 : 0) + (loop.store.zeroPage ? 4 : 5);
    loop.passCycles = static_cast<uint8_t>(accessCycles + 2 * std::abs(loop.step) + jumpCycles);
    return true;
}

namespace {

// The passes of a table loop with or without its load, each form with the
// fewest values held in the loop.
template <bool kLoads>
uint32_t RunPasses(const TableLoop& loop, std::array<uint8_t, 0x800>& ram, uint8_t& a, uint8_t& index,
                   uint32_t room) {
    const uint32_t closingMask = loop.untilNegative ? 0x80 : 0xFF;
    const uint32_t closingValue = loop.untilNegative ? 0x80 : 0;
    const uint32_t loadWrap = loop.load.zeroPage ? 0xFF : 0xFFFF;
    const uint32_t storeWrap = loop.store.zeroPage ? 0xFF : 0xFFFF;
    // An absolute load pays a cycle when the index crosses a page.
    const uint32_t crossingLow = kLoads && !loop.load.zeroPage ? loop.load.base & 0xFF : 0;
    // Locals: the stores to `ram` could otherwise alias the loop's fields.
    const uint32_t loadBase = loop.load.base, storeBase = loop.store.base, passCycles = loop.passCycles;
    const int8_t step = loop.step;
    uint32_t spent = 0;
    uint8_t i = index;
    uint8_t value = a;
    for (;;) {
        uint8_t next = static_cast<uint8_t>(i + step);
        if ((next & closingMask) == closingValue) break;
        uint32_t pass = kLoads ? passCycles + ((crossingLow + i) >> 8) : passCycles;
        if (spent + pass >= room) break;
        if (kLoads) value = ram[((loadBase + i) & loadWrap) & 0x7FF];
        ram[((storeBase + i) & storeWrap) & 0x7FF] = value;
        i = next;
        spent += pass;
    }
    index = i;
    a = value;
    return spent;
}

}  // namespace

uint32_t RunTablePasses(const TableLoop& loop, std::array<uint8_t, 0x800>& ram, uint8_t& a, uint8_t& index,
                        uint32_t cycles, uint32_t checkAt) {
    if (cycles >= checkAt) return 0;
    // The pass that falls through, and one the checks would follow, run
    // instruction by instruction: a pass runs here while it jumps back and
    // the cycles spent stay below `checkAt - cycles`.
    return loop.loads ? RunPasses<true>(loop, ram, a, index, checkAt - cycles)
                      : RunPasses<false>(loop, ram, a, index, checkAt - cycles);
}

bool MatchDelayLoop(const Console& console, uint16_t head, uint16_t closing, DelayLoop& loop) {
    uint8_t first, jump;
    uint32_t jumpCycles;
    if (!CodeByte(console, head, first) || !MatchJumpBack(console, head, closing, jump, jumpCycles)) return false;
    if (first == 0xE9) {
        uint8_t compare;
        if (closing != static_cast<uint16_t>(head + 4) || jump != 0xB0 ||
            !CodeByte(console, static_cast<uint16_t>(head + 1), loop.subtrahend) ||
            !CodeByte(console, static_cast<uint16_t>(head + 2), compare) || compare != 0xC9 ||
            !CodeByte(console, static_cast<uint16_t>(head + 3), loop.compared))
            return false;
        loop.subtracts = true;
        loop.passCycles = static_cast<uint8_t>(4 + jumpCycles);
        return true;
    }
    if (jump != 0xD0 || !MatchIndexSteps(console, head, closing, loop.indexY, loop.step)) return false;
    loop.subtracts = false;
    loop.passCycles = static_cast<uint8_t>(2 * std::abs(loop.step) + jumpCycles);
    return true;
}

uint32_t RunDelayPasses(const DelayLoop& loop, BatchRegisters& r, uint32_t cycles, uint32_t checkAt) {
    if (cycles >= checkAt) return 0;
    // As with table loops, the pass that falls through and one the checks
    // would follow run instruction by instruction.
    const uint32_t room = checkAt - cycles, pass = loop.passCycles;
    uint32_t spent = 0;
    if (loop.subtracts) {
        for (; spent + pass < room; spent += pass) {
            BatchRegisters next = r;
            AddWithCarry(static_cast<uint8_t>(~loop.subtrahend), next.a, next.c, next.nz, next.p);
            Compare(next.a, loop.compared, next.c, next.nz);
            if (!next.c) break;
            r = next;
        }
        return spent;
    }
    uint8_t& index = loop.indexY ? r.y : r.x;
    for (; spent + pass < room; spent += pass) {
        uint8_t next = static_cast<uint8_t>(index + loop.step);
        if (next == 0) break;
        index = next;
    }
    if (spent) r.nz = index;
    return spent;
}

uint32_t RepeatingPassCycles(const Console& console, PassWatch& watch, uint16_t head, const LoopRegisters& registers,
                             uint32_t cycles, uint32_t checkAt) {
    if (watch.restart) {
        watch.restart = false;
        watch.arrivals[0].head = watch.arrivals[1].head = PassWatch::kNone;
        watch.kept = -1;
    }
    int i = watch.arrivals[0].head == head ? 0 : watch.arrivals[1].head == head ? 1 : -1;
    if (i < 0) {
        // A third head takes the place of the older of the two.
        i = watch.newest ^ 1;
        if (watch.kept == i) watch.kept = -1;
        watch.arrivals[i] = {head, cycles, registers};
        watch.newest = i;
        return 0;
    }
    watch.newest = i;
    PassWatch::Arrival& last = watch.arrivals[i];
    uint32_t period = cycles - last.cycles;
    // A loop that reads the bits arrives with another count every pass.
    uint64_t ports = 0;
    if (last.registers != registers || !console.PortState(ports)) {
        last = {head, cycles, registers};
        if (watch.kept == i) watch.kept = -1;
        return 0;
    }
    if (watch.kept == i && watch.ports == ports && watch.ram == console.machine.ram && period != 0 &&
        checkAt > cycles && checkAt - cycles > period) {
        // The last pass changed nothing: the next ones repeat it.
        uint32_t skipped = (checkAt - 1 - cycles) / period * period;
        last.cycles = cycles + skipped;
        return skipped;
    }
    last.cycles = cycles;
    // One copy of work RAM: a pass that strobes twice keeps it at the first.
    if (watch.kept >= 0 && watch.kept != i) return 0;
    watch.kept = i;
    watch.ram = console.machine.ram;
    watch.ports = ports;
    return 0;
}

uint32_t RunLoopInOneGo(Console& console, uint16_t head, uint16_t closing, BatchRegisters& registers, uint32_t cycles,
                        uint32_t checkAt, bool& notALoop) {
    TableLoop table;
    DelayLoop delay;
    bool isTable = MatchTableLoop(console, head, closing, table);
    bool isDelay = !isTable && MatchDelayLoop(console, head, closing, delay);
    notALoop = isTable || isDelay || !PassOnlyReads(console, head, closing);
    if (isDelay) return RunDelayPasses(delay, registers, cycles, checkAt);
    if (!isTable) return 0;
    uint8_t& index = table.indexY ? registers.y : registers.x;
    uint32_t spent = RunTablePasses(table, console.machine.ram, registers.a, index, cycles, checkAt);
    if (spent) registers.nz = index;
    return spent;
}

}  // namespace korvanta
