/*
 * Builds menu 103 as resource-script text from the portable menu tree, in the language
 * CurrentLanguage returns. AddItems walks the tree recursively, going four spaces deeper for each
 * submenu. When the portable menu header is absent, MenuScript returns an empty string, so the
 * generated script simply has no menu.
 */
#include "platform/win32/menu_script.h"

#if __has_include("ui/menu.h")
#include "text/strings.h"
#include "ui/menu.h"

namespace korvanta {
namespace {

// Doubles each quotation mark, as resource-script strings require, and writes a tab as the two
// characters \t. For example, say "hi" becomes "say ""hi""".
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += "\"\"";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

void AddItems(std::string& script, std::span<const MenuItem> items, int language, const std::string& indent) {
    MenuState empty;
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuKind::Separator: script += indent + "MENUITEM SEPARATOR\n"; break;
            case MenuKind::Command:
                script += indent + "MENUITEM " + Quote(item.text.For(language)) + ", " + std::to_string(item.id) + "\n";
                break;
            case MenuKind::Submenu:
                script += indent + "POPUP " + Quote(item.text.For(language)) + "\n" + indent + "BEGIN\n";
                AddItems(script, item.children, language, indent + "    ");
                script += indent + "END\n";
                break;
            // Each list is expanded with a default-constructed MenuState, so its entries come out
            // as they are with no live state; entries that are not enabled get GRAYED.
            case MenuKind::List:
                // The lists' placeholders; the window fills the entries in.
                for (const MenuEntry& entry : ExpandList(item.list, empty, language))
                    script += indent + "MENUITEM " + Quote(entry.text) + ", " + std::to_string(entry.id) +
                              (entry.enabled ? "" : ", GRAYED") + "\n";
                break;
        }
    }
}

}  // namespace

std::string MenuScript() {
    std::string script = "103 MENU\nBEGIN\n";
    AddItems(script, MainMenu(), CurrentLanguage(), "    ");
    return script + "END\n";
}

}  // namespace korvanta
#else
namespace korvanta {
std::string MenuScript() { return {}; }
}  // namespace korvanta
#endif
