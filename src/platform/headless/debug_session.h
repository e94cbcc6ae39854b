// The runner's --debug prompt: the debug console fed from a stream, its
// output written to a C stream as it comes.
#pragma once
#include <cstdio>
#include <functional>
#include <istream>
#include <string_view>

namespace korvanta {

class Console;
class DebugConsole;

// Console output for a terminal or a file: CR LF line ends become LF.
void WriteConsoleText(std::FILE* out, std::string_view text);

// Opens the console (pausing the game) and runs each line of `in` as a
// command. While the game runs (after "go"), `runFrame` runs one frame
// before each following line. Ends at the end of the input or after "exit".
void RunDebugSession(Console& console, DebugConsole& debug, std::istream& in, const std::function<void()>& runFrame);

}  // namespace korvanta
