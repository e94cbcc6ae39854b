// Korvanta.exe: the Windows program. Start-up in its order, the message
// loop, and the teardown that writes the settings.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/language.h"
#include "platform/win32/main_window.h"
#include "platform/win32/win32_host.h"
#include "platform/win32/win32_plugins.h"
#include "platform/win32/win32_text.h"

using namespace korvanta;
namespace fs = std::filesystem;

namespace {

struct Arguments {
    std::string game;
    MainWindowOptions window;
    std::string uiList;  // for tests: the languages, menu titles and plug-in authors
};

// The first plain argument is the game; the options serve the tests.
Arguments ParseArguments() {
    Arguments args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--quit-after-frames" && i + 1 < count) {
            args.window.quitAfterFrames = std::wcstol(argv[++i], nullptr, 10);
        } else if (arg == L"--window-shot" && i + 1 < count) {
            args.window.windowShot = Narrow(argv[++i]);
        } else if (arg == L"--debug-dump" && i + 1 < count) {
            args.window.debugDump = Narrow(argv[++i]);
        } else if (arg == L"--ui-list" && i + 1 < count) {
            args.uiList = Narrow(argv[++i]);
        } else if (args.game.empty()) {
            args.game = Narrow(arg);
        }
    }
    LocalFree(argv);
    return args;
}

fs::path ProgramFolder() {
    std::vector<wchar_t> name(32768);
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    return fs::path(std::wstring(name.data(), length)).parent_path();
}

SettingsCandidates Candidates(const fs::path& programFolder) {
    SettingsCandidates candidates;
    candidates.programFile = programFolder / kSettingsFileName;
    wchar_t windows[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        for (const char* legacy : kLegacySettingsFileNames) candidates.legacyFiles.push_back(fs::path(windows) / legacy);
    return candidates;
}

// The full path with the file's actual name when it exists, else unchanged.
std::string FullPath(const std::string& path) {
    std::wstring wide = Widen(path);
    wchar_t full[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH || GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES) return path;
    wchar_t actual[MAX_PATH] = {};
    length = GetLongPathNameW(full, actual, MAX_PATH);
    return Narrow(length > 0 && length < MAX_PATH ? actual : full);
}

// What the tests read of the interface, UTF-8, one "kind: text" per line:
// the language list, the main menu's titles and the About dialog's plug-in
// author lines.
void WriteUiList(const std::string& path, const std::vector<LanguageEntry>& languages, HWND window,
                 const PluginTable& plugins) {
    std::ofstream out(Widen(path).c_str(), std::ios::binary);
    for (const LanguageEntry& entry : languages) out << "language: " << entry.displayName << "\n";
    HMENU menu = GetMenu(window);
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        out << "menu: " << Narrow(text) << "\n";
    }
    for (const std::string& line : plugins.AuthorLines()) out << "author: " << line << "\n";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    Arguments args = ParseArguments();
    fs::path programFolder = ProgramFolder();
    Win32Host host;
    // The settings, the plug-ins, the language and its strings, then the window.
    Shell shell(host, Candidates(programFolder), Narrow(programFolder.wstring()));
    PluginTable plugins;
    Win32PluginLoader loader;
    plugins.Scan(loader, Narrow(programFolder.wstring()));
    std::vector<LanguageEntry> languages = BuildLanguageList(plugins);
    ChooseLanguageAtStart(shell.settings.language, languages);
    host.debugPrint = [&shell](std::string_view text) { shell.DebugConsolePrint(text); };
    MainWindow window(host, shell, args.window);
    window.SetLanguageSources(languages, plugins.AuthorLines());
    if (!window.Create(instance, showCommand)) return 0;
    plugins.NotifyWindowCreated(window.Handle());
    if (!args.uiList.empty()) WriteUiList(args.uiList, languages, window.Handle(), plugins);
    if (!shell.Start()) {
        DestroyWindow(window.Handle());
    } else if (!args.game.empty()) {
        window.OpenGame(FullPath(args.game));
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (RouteDialogMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    shell.Close();
    plugins.Unload();
    return static_cast<int>(message.wParam);
}
