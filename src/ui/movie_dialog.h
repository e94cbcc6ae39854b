// The movie dialog (157) in its two modes: record (a new movie from
// power-on or the current state, with a title, the pads and protection)
// and replay (an existing movie, whose title may be changed when the file
// is writable). The header of the chosen file fills the read-only fields.
#pragma once
#include <string>

namespace korvanta {

class Console;
class Movie;

enum MovieControl : int {
    kMovieTitle = 1260,
    kMoviePath = 1366,
    kMovieBrowse = 1367,
    kMovieFromPowerOn = 1368,
    kMovieFromState = 1369,
    kMoviePad1 = 1370,
    kMoviePad2 = 1371,
    kMovieTime = 1372,
    kMovieCreator = 1373,
    kMovieCount = 1374,
    kMovieProtect = 1375,
};

// Titles are stored in a 64-byte field.
inline constexpr size_t kMovieTitleMax = 63;

class MovieDialog {
public:
    // Starts on the game's movie file name, with the file's header when it
    // is a movie.
    MovieDialog(Console& console, Movie& movie, bool record);

    // Shows the header of `path` (browse, or a typed path) when it is a
    // movie; otherwise the fields keep the new-movie values.
    void ChoosePath(const std::string& newPath);

    bool TitleEditable() const { return record || writable; }
    bool OptionsEnabled() const { return record; }
    // The recording count as shown: the stored count plus one.
    std::string CountText() const { return std::to_string(rerecordCount + 1); }

    // OK: record starts recording; replay writes a changed title (only into
    // a writable file) and starts the replay. The dialog closes either way,
    // and a file that fails leaves no movie running, without a message.
    bool Ok();

    bool record;
    std::string path;
    std::string title;
    bool fromSnapshot = false;
    bool pad1 = true;
    bool pad2 = false;
    bool protect = false;
    std::string timeText;
    std::string creator;
    int rerecordCount = 0;
    bool writable = false;  // the file opens for reading and writing

private:
    void Reset();
    Console& console_;
    Movie& movie_;
    std::string fileTitle_;  // the title as the file holds it
};

}  // namespace korvanta
