// The plug-in loader of the Windows program: "*.kpl" libraries of the
// program folder, loaded with the system's loader, their one export called
// with the standard calling convention.
#pragma once
#include <windows.h>

#include "host/plugin_loader.h"

namespace korvanta {

class Win32PluginModule : public PluginModule {
public:
    explicit Win32PluginModule(HMODULE module);
    ~Win32PluginModule() override;

    bool HasEntry() const override { return entry_ != nullptr; }
    bool GetInformation(uint32_t type, uint32_t size, void* out) override;
    HMODULE Handle() const { return module_; }

private:
    using Entry = uint32_t(WINAPI*)(uint32_t type, uint32_t size, void* out);
    HMODULE module_;
    Entry entry_ = nullptr;
};

class Win32PluginLoader : public PluginLoader {
public:
    std::vector<std::string> FindPlugins(const std::string& folder) override;
    std::unique_ptr<PluginModule> Load(const std::string& folder, const std::string& name) override;
};

// The library of a module this loader made.
inline HMODULE ModuleHandle(const PluginModule& module) {
    return static_cast<const Win32PluginModule&>(module).Handle();
}

}  // namespace korvanta
