/*
 * Each Win32PluginModule owns one loaded library, looks up its "GetInformation" export once when
 * constructed and frees the library when destroyed. Win32PluginLoader lists a folder's "*.kpl"
 * files and loads one of them by folder and name.
 */
#include "platform/win32/win32_plugins.h"

#include "platform/win32/win32_text.h"

namespace korvanta {

Win32PluginModule::Win32PluginModule(HMODULE module)
    : module_(module), entry_(reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "GetInformation")))) {}

Win32PluginModule::~Win32PluginModule() { FreeLibrary(module_); }

bool Win32PluginModule::GetInformation(uint32_t type, uint32_t size, void* out) {
    // Reports false both when the library has no such export and when the export answers zero.
    return entry_ && entry_(type, size, out) != 0;
}

std::vector<std::string> Win32PluginLoader::FindPlugins(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Widen(folder + "\\*.kpl").c_str(), &found);
    // An empty list results when nothing matches or the folder cannot be searched.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::unique_ptr<PluginModule> Win32PluginLoader::Load(const std::string& folder, const std::string& name) {
    HMODULE module = LoadLibraryW(Widen(folder + "\\" + name).c_str());
    // A failed load gives null, so a module object always holds a library handle.
    if (!module) return nullptr;
    return std::make_unique<Win32PluginModule>(module);
}

}  // namespace korvanta
