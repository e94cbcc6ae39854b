// The About dialog (116): the program's name and version, and the credits
// scrolling upwards one pixel per 50 ms tick, 17 pixels a line. The lines
// are strings 60001 upwards; "$KPL" is replaced by the plug-in author lines
// and another "$" marker ends them.
#pragma once
#include <string>
#include <vector>

namespace korvanta {

enum AboutControl : int { kAboutName = 1068, kAboutCredits = 1306 };

class AboutDialog {
public:
    static constexpr int kLineHeight = 17;
    static constexpr int kTickMs = 50;

    explicit AboutDialog(const std::vector<std::string>& pluginAuthorLines);

    // One tick in an area `height` pixels high: the first tick starts the
    // text just below the area; once the whole text has left the top it
    // starts again from there.
    void Tick(int height);
    // Line n is drawn at y = Offset() + 17 n.
    int Offset() const { return offset_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    static std::string Name();

private:
    std::vector<std::string> lines_;
    int offset_ = 0;
    bool started_ = false;
};

}  // namespace korvanta
