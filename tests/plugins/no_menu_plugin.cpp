// A language plug-in for the Windows program's tests that answers every
// information request as Velka1 does. Built alone it carries no resources
// at all: the language dialog must refuse it (no menu 103) and stay open.
// Built with bad_format_plugin.rc it carries a mistranslated message.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

void CopyText(const char* text, uint32_t size, void* out) {
    if (size == 0) return;
    std::strncpy(static_cast<char*>(out), text, size - 1);
    static_cast<char*>(out)[size - 1] = 0;
}

void WriteValue(uint32_t value, void* out) { std::memcpy(out, &value, sizeof value); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" __declspec(dllexport) uint32_t WINAPI GetInformation(uint32_t type, uint32_t size, void* out) {
    switch (type) {
        case 0: WriteValue(16777216, out); return 1;
        case 1: CopyText("No Menu Language", size, out); return 1;
        case 2: CopyText("Test author", size, out); return 1;
        case 3: WriteValue(0, out); return 1;
        case 4: WriteValue(1, out); return 1;
        default: return 0;
    }
}
