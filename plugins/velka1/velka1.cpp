// Velka1.kpl: the Traditional-Chinese (Big5) language plug-in. All it does in
// code is answer the information requests; the menu, the dialogs and the
// strings are its resources, which the program reads by id.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr char kDescription[] = "Chinese(Big5) Support";
constexpr char kAuthor[] = "Korvanta translation team";

// Copies at most size bytes and zero-fills the rest of the buffer; a text as
// long as the buffer is left unterminated (the program terminates it).
void CopyText(const char* text, uint32_t size, void* out) {
    char* bytes = static_cast<char*>(out);
    size_t length = std::strlen(text);
    size_t copied = length < size ? length : size;
    std::memcpy(bytes, text, copied);
    std::memset(bytes + copied, 0, size - copied);
}

void WriteValue(uint32_t value, void* out) { std::memcpy(out, &value, sizeof value); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" __declspec(dllexport) uint32_t WINAPI GetInformation(uint32_t type, uint32_t size,
                                                                void* out) {
    switch (type) {
    case 0: WriteValue(16777216, out); return 1;
    case 1: CopyText(kDescription, size, out); return 1;
    case 2: CopyText(kAuthor, size, out); return 1;
    case 3: WriteValue(0, out); return 1;  // a module still in development
    case 4: WriteValue(1, out); return 1;  // carries a whole language
    default: return 0;
    }
}
