/*
 * Keeps a file chooser's state and draws it. FileBrowser holds the current folder, the filter
 * list, the sorted folder and file listings, the typed name and the chosen path. DrawFileBrowser
 * runs each frame and lists the folder again whenever listed has been cleared by moving or by
 * changing the filter. When the user confirms, it calls Accept. Accept either moves into a folder,
 * rejects the name with a message, or stores chosen and ends the browser.
 */
#include "platform/sdl/sdl_file_browser.h"

#include <imgui.h>

#include <algorithm>

#include "host/host.h"
#include "text/strings.h"
#include "ui/dialog_texts.h"

namespace korvanta {
namespace fs = std::filesystem;

FileBrowser::FileBrowser(bool saving, uint32_t filterId, std::string extension, const std::string& startFolder)
    : save(saving), defaultExtension(std::move(extension)) {
    // A zero filter id or a missing string leaves the parsed list empty, and then a single "*.*"
    // entry is used. So filters always holds at least one entry for filter to index.
    const char* text = filterId ? GetString(filterId) : nullptr;
    filters = ParseFileFilter(text ? text : "");
    if (filters.empty()) filters.push_back({"*.*", {"*.*"}});
    std::error_code error;
    // The start folder is used only if it exists as a directory; otherwise the process's current
    // folder is used. The error_code overloads report failure instead of throwing.
    folder = !startFolder.empty() && fs::is_directory(startFolder, error) ? fs::path(startFolder) : fs::current_path(error);
}

void FileBrowser::List() {
    folders.clear();
    files.clear();
    std::error_code error;
    // An error while opening or advancing stops the listing quietly, keeping what was read so far;
    // folders that deny access are skipped.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        std::error_code kindError;
        // An entry whose kind can't be read counts as a file. Files are kept only if they match
        // the current filter; folders are never filtered.
        if (it->is_directory(kindError)) {
            folders.push_back(entry);
        } else if (FilterMatches(filters[filter], entry)) {
            files.push_back(entry);
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    listed = true;
}

bool FileBrowser::Accept(Host& host) {
    if (name.empty()) return false;
    // A relative name is joined to the current folder.
    fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    std::error_code error;
    // Naming a folder moves into it and clears the name instead of accepting.
    if (fs::is_directory(path, error)) {
        folder = path;
        name.clear();
        listed = false;
        return false;
    }
    if (!save) {
        if (!fs::exists(path, error)) {
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, path.string().c_str());
            return false;
        }
    } else {
        // When saving, the default extension is applied and the parent folder must exist. An
        // existing file is chosen only if the user answers yes to overwriting it.
        path = WithDefaultExtension(path.string(), defaultExtension);
        if (!fs::is_directory(path.parent_path(), error)) {
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, path.string().c_str());
            return false;
        }
        if (fs::exists(path, error) &&
            !ShowStringMessage(host, MessageKind::Question, kStrOverwriteQuestion, path.string().c_str()))
            return false;
    }
    chosen = path.string();
    return true;
}

bool DrawFileBrowser(FileBrowser& b, Host& host, int language) {
    if (!b.listed) b.List();
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(560.0f, viewport->Size.x - 8), std::min(420.0f, viewport->Size.y - 8)),
                             ImGuiCond_Always);
    std::string title = DialogString(kDlgFileBrowser, b.save ? kTextSaveTitle : kTextOpenTitle, language) + "###files";
    bool open = true;
    ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(b.folder.string().c_str());
    // The list leaves room for three rows below it: the name field, the filter combo and the
    // buttons.
    float listHeight = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing() * 3;
    ImGui::BeginChild("###list", ImVec2(0, listHeight), true);
    if (ImGui::Selectable("[..]")) {
        b.folder = b.folder.parent_path();
        b.listed = false;
    }
    for (const std::string& entry : b.folders) {
        if (ImGui::Selectable(("[" + entry + "]").c_str())) {
            b.folder /= entry;
            b.listed = false;
        }
    }
    bool accept = false;
    for (const std::string& entry : b.files) {
        // A click fills the name; a left double-click also accepts.
        if (ImGui::Selectable(entry.c_str(), b.name == entry, ImGuiSelectableFlags_AllowDoubleClick)) {
            b.name = entry;
            if (ImGui::IsMouseDoubleClicked(0)) accept = true;
        }
    }
    ImGui::EndChild();
    char buffer[512] = {};
    b.name.copy(buffer, sizeof buffer - 1);
    ImGui::SetNextItemWidth(-1);
    // Enter in the field accepts, and the field's text replaces name every frame.
    if (ImGui::InputText("###name", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) accept = true;
    b.name = buffer;
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("###filter", b.filters[b.filter].name.c_str())) {
        for (size_t i = 0; i < b.filters.size(); ++i)
            if (ImGui::Selectable(b.filters[i].name.c_str(), static_cast<int>(i) == b.filter)) {
                b.filter = static_cast<int>(i);
                // A new filter forces a new listing.
                b.listed = false;
            }
        ImGui::EndCombo();
    }
    if (ImGui::Button((DialogString(kDlgCommon, kTextOk, language) + "###ok").c_str())) accept = true;
    ImGui::SameLine();
    if (ImGui::Button((DialogString(kDlgCommon, kTextCancel, language) + "###cancel").c_str())) open = false;
    ImGui::End();
    // Returns false when Accept takes the name; a refused name keeps the browser open.
    if (accept && b.Accept(host)) return false;
    return open;
}

}  // namespace korvanta
