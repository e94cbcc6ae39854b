/*
 * Turns the runner's argument list into a CliOptions value, or into a one-line usage error, and
 * holds the usage text. Each argument is looked up in three tables. Short forms are first
 * rewritten to their long names. Flags set a bool. Options that take a value hand that value to a
 * handler that checks it and stores it. A value comes either after '=' in the same argument or as
 * the next argument. Once the loop ends, the rules that join several options are checked, such as
 * --create-nes naming the game and --record excluding --replay.
 */
#include "platform/headless/cli_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "settings/settings.h"

namespace korvanta {
namespace {

// Only the whole string counts, as one unsigned number in the given base and no larger than max;
// an empty string, a sign, a space, a trailing character or a uint64_t overflow all fail. For
// example "1F" in base 16 gives 31, while "1F " fails because the end is not reached.
bool ParseNumber(const std::string& text, int base, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

}  // namespace

// The text is a string literal, so callers print it straight away and nothing has to be freed.
const char* CliUsage() {
    return "usage: korvanta-cli [options] GAME\n"
           "  -f, --frames N        frames to run (default 600)\n"
           "      --skip N          draw one frame in N (default 1, every frame)\n"
           "  -o, --screenshot FILE the last shown frame as .bmp or .png\n"
           "      --hash            print a 64-bit hash of the last frame\n"
           "      --hash-every      print the hash of every frame\n"
           "      --dump ADDR:LEN   (hex) print CPU memory after the run\n"
           "      --nametables      print the four name tables after the run\n"
           "      --bench           print frames, seconds and frames per second\n"
           "  -w, --wav FILE        write the sound of the run as 8-bit mono WAV\n"
           "      --rate HZ         sound sample rate: 8000, 11025, 22050 or 44100 (default)\n"
           "      --trace N         print the first N instructions in nestest.log's layout\n"
           "      --pc ADDR         (hex) start at ADDR with P=$24, SP=$FD\n"
           "      --input FILE      scripted pad input (see README)\n"
           "      --save-at K:FRAME quick-save slot K (0-9) after FRAME frames (repeatable)\n"
           "      --load-slot K     quick-load slot K before the first frame\n"
           "      --record FILE     record a movie of the run from power-on\n"
           "      --record-from-state  record it from the state after loading instead\n"
           "      --replay FILE     replay a movie (also: a .kmv file named after the game)\n"
           "      --sav-dir DIR     write SAV and KRT files into DIR\n"
           "      --ini FILE        read the save settings from FILE\n"
           "      --bios-dir DIR    read the Disk System BIOS (disksys.rom) from DIR\n"
           "      --create-nes OUT.nes --prg FILE [--chr FILE] --mapper N\n"
           "                        build OUT.nes from dumps (prints their KB, sum, CRC-32),\n"
           "                        then run it; header flags: --vertical --battery --trainer\n"
           "                        --four-screen; --overwrite replaces an existing OUT.nes\n"
           "      --rewind F:N      after frame F, go back to the state after frame F-N\n"
           "                        (repeatable; the input script is read again from there)\n"
           "      --debug           after the frames, run debug console commands read from\n"
           "                        standard input, one per line (help: the command \"help\")\n"
           "  -h, --help            this text\n"
           "      --version         the program's name and version\n";
}

// The handlers capture options by reference, so each one writes straight into the value that is
// returned at the end. A later option of the same name overwrites an earlier one, except
// --save-at, --rewind and --dump, which append to their lists.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error) {
    CliOptions options;
    using Handler = std::function<bool(const std::string&)>;
    // Builds a handler that stores a decimal count from min to 100000000 into target; --frames
    // allows 0, while --skip and --trace need at least 1. On a bad value target keeps its old
    // value and the parse ends.
    auto count = [&](int& target, uint64_t min) {
        return [&target, min](const std::string& v) {
            uint64_t n;
            if (!ParseNumber(v, 10, 100000000, n) || n < min) return false;
            target = static_cast<int>(n);
            return true;
        };
    };
    // Builds a handler that stores the value as given but refuses an empty one, so "--wav=" ends
    // the parse with a bad-value error.
    auto text = [](std::string& target) {
        return [&target](const std::string& v) {
            target = v;
            return !v.empty();
        };
    };
    const std::map<std::string, Handler> withValue = {
        {"--frames", count(options.frames, 0)},
        {"--skip", count(options.skip, 1)},
        {"--screenshot", text(options.screenshot)},
        {"--wav", text(options.wav)},
        {"--rate",
         [&](const std::string& v) {
             // Only the rates the mixer offers: any other would be changed
             // to one of them without a word.
             uint64_t n;
             if (!ParseNumber(v, 10, 100000000, n)) return false;
             options.rate = static_cast<int>(n);
             // For example 48000 parses as a number but is not in kRates, so the handler returns
             // false and the whole parse fails; the stored rate is never used.
             return std::find(SoundSettings::kRates.begin(), SoundSettings::kRates.end(), options.rate) !=
                    SoundSettings::kRates.end();
         }},
        {"--trace", count(options.trace, 1)},
        {"--pc",
         [&](const std::string& v) {
             uint64_t n;
             // The value is hex and at most 0xFFFF, so "C000" starts at $C000 and "10000" is
             // refused; main also sets P and S when this is given.
             if (!ParseNumber(v, 16, 0xFFFF, n)) return false;
             options.startPc = static_cast<uint16_t>(n);
             return true;
         }},
        {"--input", text(options.input)},
        {"--record", text(options.record)},
        {"--replay", text(options.replay)},
        {"--sav-dir", text(options.savDir)},
        {"--ini", text(options.ini)},
        {"--bios-dir", text(options.biosDir)},
        {"--create-nes",
         [&](const std::string& v) {
             // The output path becomes the game after the loop, as long as no positional game was
             // also named.
             options.createNes = true;
             options.create.outputPath = v;
             return !v.empty();
         }},
        {"--prg", text(options.create.prgPath)},
        {"--chr", text(options.create.chrPath)},
        {"--mapper", text(options.create.mapperText)},
        {"--load-slot",
         [&](const std::string& v) {
             uint64_t n;
             // Slots run from 0 to 9, so "10" fails the max check.
             if (!ParseNumber(v, 10, 9, n)) return false;
             options.loadSlot = static_cast<int>(n);
             return true;
         }},
        {"--save-at",
         [&](const std::string& v) {
             // Splits at the first colon into a slot (0-9) and a frame count: "3:120" saves slot 3
             // after 120 frames, and "3:0" saves it before the first frame. A missing colon or an
             // empty side fails, because ParseNumber refuses empty text.
             auto colon = v.find(':');
             uint64_t slot, frame;
             if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), 10, 9, slot) ||
                 !ParseNumber(v.substr(colon + 1), 10, 100000000, frame))
                 return false;
             options.saveAt.push_back({static_cast<int>(slot), static_cast<int>(frame)});
             return true;
         }},
        {"--rewind",
         [&](const std::string& v) {
             auto colon = v.find(':');
             uint64_t frame, back;
             // back must be from 1 to frame, so F-N is never negative. "100:30" goes back to the
             // state after frame 70, while "5:6" and "5:0" are refused.
             if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), 10, 100000000, frame) ||
                 !ParseNumber(v.substr(colon + 1), 10, 100000000, back) || back == 0 || back > frame)
                 return false;
             options.rewinds.push_back({static_cast<int>(frame), static_cast<int>(back)});
             return true;
         }},
        {"--dump",
         [&](const std::string& v) {
             // Both parts are hex, and the length may be 0x10000 so that all 64 KB can be dumped
             // from any start; Dump wraps addresses past $FFFF.
             auto colon = v.find(':');
             uint64_t address, length;
             if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), 16, 0xFFFF, address) ||
                 !ParseNumber(v.substr(colon + 1), 16, 0x10000, length))
                 return false;
             options.dumps.push_back({static_cast<uint16_t>(address), static_cast<uint32_t>(length)});
             return true;
         }},
    };
    // A flag takes no value. "--hash=1" is split at '=' to "--hash", and the flag is set while the
    // value after '=' is ignored.
    const std::map<std::string, bool*> flags = {
        {"--hash", &options.hash},           {"--hash-every", &options.hashEvery}, {"--nametables", &options.nameTables},
        {"--bench", &options.bench},         {"--help", &options.help},
        {"--version", &options.version},
        {"--record-from-state", &options.recordFromState},
        {"--vertical", &options.create.verticalMirroring},
        {"--battery", &options.create.batteryBackup},
        {"--trainer", &options.create.trainer},
        {"--four-screen", &options.create.fourScreen},
        {"--overwrite", &options.overwrite},
        {"--debug", &options.debug},
    };
    // Short forms match only as a whole argument: "-f" is rewritten, but "-f=10" and "-f10" are
    // not and end as unknown options.
    const std::map<std::string, std::string> shortForms = {
        {"-f", "--frames"}, {"-o", "--screenshot"}, {"-w", "--wav"}, {"-h", "--help"}};

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (auto it = shortForms.find(arg); it != shortForms.end()) arg = it->second;
        // Only long options are split at '=', and the rewrite above comes first, so "-f 10" works
        // like "--frames 10".
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        if (auto it = flags.find(arg); it != flags.end()) {
            *it->second = true;
            continue;
        }
        if (auto it = withValue.find(arg); it != withValue.end()) {
            if (!inlineValue) {
                // An option that comes last with no value after it is an error, rather than a read
                // past the end of args.
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return std::nullopt;
                }
                // The next argument is taken as the value even when it starts with '-', so "--wav
                // --hash" names a WAV file "--hash".
                value = args[++i];
            }
            if (!it->second(value)) {
                error = "bad value for " + arg + ": " + value;
                return std::nullopt;
            }
            continue;
        }
        // A lone "-" is not treated as an option and is taken as the game name.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        // A movie named after the game is replayed on it.
        if (!options.game.empty() && options.replay.empty() && arg.size() > 4 &&
            arg.compare(arg.size() - 4, 4, ".kmv") == 0) {
            // Only a second positional name ending in .kmv, with no --replay yet, becomes the
            // movie. A .kmv named first is taken as the game, and any name after the movie is
            // refused as a second game.
            options.replay = arg;
            continue;
        }
        if (!options.game.empty()) {
            error = "more than one game named";
            return std::nullopt;
        }
        options.game = arg;
    }
    const CreateNesValues& create = options.create;
    // Any create value or header flag given without --create-nes is refused rather than ignored;
    // --overwrite counts among them.
    bool createValues = !create.prgPath.empty() || !create.chrPath.empty() || !create.mapperText.empty() ||
                        create.verticalMirroring || create.batteryBackup || create.trainer || create.fourScreen ||
                        options.overwrite;
    if (createValues && !options.createNes) {
        error = "--prg, --chr, --mapper, the header flags and --overwrite need --create-nes";
        return std::nullopt;
    }
    // This is checked after the loop because --create-nes and a positional game may come in either
    // order, and in both orders the result is refused.
    if (options.createNes) {
        if (!options.game.empty()) {
            error = "more than one game named";
            return std::nullopt;
        }
        options.game = create.outputPath;
    }
    // --help and --version need no game, so "korvanta-cli --help" parses, and main returns before
    // opening anything.
    if (options.game.empty() && !options.help && !options.version) {
        error = "no game named";
        return std::nullopt;
    }
    // A positional .kmv has filled options.replay by now, so it is excluded from --record as well.
    if (!options.record.empty() && !options.replay.empty()) {
        error = "--record and --replay exclude each other";
        return std::nullopt;
    }
    if (options.recordFromState && options.record.empty()) {
        error = "--record-from-state needs --record";
        return std::nullopt;
    }
    // Tracing makes main return before the frame loop, so the debug session would never run.
    if (options.debug && options.trace > 0) {
        error = "--debug and --trace exclude each other";
        return std::nullopt;
    }
    return options;
}

}  // namespace korvanta
