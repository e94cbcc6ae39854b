// How the program reaches language plug-ins: dynamic libraries with one
// export, found in the program folder. The Win32 host implements it with the
// system's library loader; tests implement it with plain objects.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvanta {

// A loaded plug-in library. Destroying it unloads the library.
class PluginModule {
public:
    virtual ~PluginModule() = default;

    // Whether the library exports the information entry point.
    virtual bool HasEntry() const = 0;

    // Calls the entry point: request type, buffer size, buffer (or, for the
    // main-window notice, the window handle in `out`). True when answered.
    virtual bool GetInformation(uint32_t type, uint32_t size, void* out) = 0;
};

class PluginLoader {
public:
    virtual ~PluginLoader() = default;

    // The names (no folder) of the "*.kpl" files in a folder, in the order
    // the file system returns them.
    virtual std::vector<std::string> FindPlugins(const std::string& folder) = 0;

    // Loads "folder/name"; null when it is not a loadable library.
    virtual std::unique_ptr<PluginModule> Load(const std::string& folder,
                                               const std::string& name) = 0;
};

}  // namespace korvanta
