// The 6502 interpreter (no decimal mode). One Run call executes one frame,
// or one instruction for the debug console. All state lives in the Machine.
#pragma once
#include <cstdint>

#include "core/idle_loop.h"

namespace korvanta {

class Console;

enum class RunMode : int {
    SingleStep = 0,        // one instruction, then return
    RunWhileRunning = 1,   // until the frame ends or RunState leaves 1
    RunToFrameEnd = 2,     // until the frame ends, whatever RunState says
};

class Cpu {
public:
    explicit Cpu(Console& console) : console_(console) {}
    // Runs from the Machine's registers; on return `p` holds the full status.
    // Called by the frame driver once per frame and by the debug console.
    void Run(RunMode mode);

private:
    // Rebases the frame's timestamps and delivers the frame-start NMI.
    void StartFrame();
    bool SramEnabled() const;
    // After an instruction that strobed the pads (m.cycles current): the
    // cycles of the passes that repeat the last one and the next check's
    // time, or a `due` of 0 when a check is due now. Kept out of Run, where
    // the call's registers would crowd the loop's.
    struct PassSkip {
        uint32_t cycles = 0;
        uint32_t due = 0;
    };
    [[gnu::noinline]] PassSkip SkipRepeatingPasses(uint16_t pc, const LoopRegisters& registers);

    Console& console_;
    // Kept here rather than in Run's frame: its copy of work RAM would
    // keep the loop watch from living in registers.
    PassWatch passWatch_;
};

}  // namespace korvanta
