// Writing what the running game produces: one KorBlock of the state (and
// image), and the files of the save kinds. A save never loses or truncates
// the file it replaces: the new file is written completely under a
// temporary name in the same folder, then put in place of the old one. A
// file that collects several slots is updated under a lock, so two programs
// saving into it at once each keep the other's slot.
#pragma once
#include <cstdint>
#include <string>

#include "media/atomic_file.h"

namespace korvanta {

class Console;
class MovieLink;
class Stream;

// The kinds of SaveFile.
enum SaveKind : int {
    kSaveKor = 1,    // KOR image with state; keeps the other slots' blocks
    kSaveKrt = 2,    // state snapshot; one slot per file, or all in one
    kSaveNes = 100,  // the iNES image
    kSaveSav = 101,  // the 8 KB cartridge RAM
    kSaveFds = 102,  // the Disk System image
};

// Writes one block at the stream's position: header, for kind 1 the iNES
// image (chunk 24), for kinds 1 and 2 the state chunks (with the movie
// position while a movie runs). False on a short write.
bool WriteBlock(Console& console, Stream& stream, int slot, int kind, const MovieLink* movie);

// Copies every block of `previous` except those of `slot` after the new
// block, each chunk unchanged but for the image chunks (2, 3, 24), which are
// dropped. A block cut short or broken ends the copy, keeping the whole
// blocks before it, and sets `damaged`. False on a short write.
bool CopyOtherBlocks(Stream& previous, Stream& out, int slot, bool* damaged = nullptr);

// Saves `path` as `kind` for snapshot slot `slot`. Shows its
// messages ("Save failure" for a failed write, "Couldn't open file.(%s)"
// for a target that is read-only or no regular file, "Can't create
// temporary file" when another program kept the collected file locked) and
// returns false on failure. A collected file that is cut short or damaged
// does not stop the save: its readable slots are kept, the old file is
// copied to "%s.damaged" (numbered when taken) and a warning names it.
bool SaveFile(Console& console, const std::string& path, int slot, int kind, bool krtSeparate,
              const MovieLink* movie);

}  // namespace korvanta
