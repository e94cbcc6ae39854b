/*
 * Holds the movie dialog's fields and turns them into a recording or a replay. ChoosePath resets
 * the fields to new-movie values and then overwrites them from the file's header when the file
 * reads as a movie. Ok either starts recording with the chosen options, or stops any movie, writes
 * a changed title into the file and starts the replay.
 */
#include "ui/movie_dialog.h"

#include <cstdio>
#include <fstream>

#include "core/console.h"
#include "media/companion.h"
#include "movie/kmv_header.h"
#include "movie/movie.h"
#include "text/strings.h"

namespace korvanta {
namespace {

// Opening with in|out and no truncation does not create a file, so a missing file counts as not
// writable.
bool OpensForUpdate(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    return file.is_open();
}

}  // namespace

MovieDialog::MovieDialog(Console& console, Movie& movie, bool recordMode)
    : record(recordMode), console_(console), movie_(movie) {
    std::string name = console.game.path;
    // When the game path is empty, no companion naming happens, and the dialog starts with no file
    // and the new-movie values.
    if (!name.empty()) MakeCompanionName(name, kCompanionKmv, CompanionSettings{}, 0);
    ChoosePath(name);
}

void MovieDialog::Reset() {
    fromSnapshot = false;
    pad1 = true;
    pad2 = false;
    timeText.clear();
    title.clear();
    fileTitle_.clear();
    const char* program = GetString(kStrProgramNameVersion);
    creator = program ? program : "";
    rerecordCount = 0;
    protect = record && movie_.protectOnStop;
}

void MovieDialog::ChoosePath(const std::string& newPath) {
    path = newPath;
    // The reset comes first, so a path that is not a readable movie keeps the defaults rather than
    // the previous file's values.
    Reset();
    writable = !path.empty() && OpensForUpdate(path);
    KmvHeader header;
    int64_t size = 0;
    if (path.empty() || !ReadKmvHeader(path, header, &size)) return;
    fromSnapshot = header.fromSnapshot;
    pad1 = header.recordPad1;
    pad2 = header.recordPad2;
    timeText = RecordingTimeText(header, size);
    creator = header.creator;
    title = fileTitle_ = header.title;
    rerecordCount = header.rerecordCount;
    // Replaying, the box tells that the file cannot be changed.
    if (!record) protect = !writable;
}

bool MovieDialog::Ok() {
    // The title is cut to kMovieTitleMax bytes, which can split a multibyte character.
    if (title.size() > kMovieTitleMax) title.resize(kMovieTitleMax);
    if (record) {
        Movie::RecordRequest request;
        request.path = path;
        request.title = title;
        request.fromSnapshot = fromSnapshot;
        request.recordPad1 = pad1;
        request.recordPad2 = pad2;
        request.protectOnStop = protect;
        return movie_.StartRecording(request);
    }
    // Any running movie is stopped before the file is opened for writing and replayed.
    movie_.Stop();
    if (writable && title != fileTitle_) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        if (file) {
            file.seekp(80);
            // The title is written at byte 80 of the file together with its terminating zero.
            // Nothing is written when the file is read-only or the title is unchanged.
            file.write(title.c_str(), static_cast<std::streamsize>(title.size() + 1));
        }
    }
    return movie_.StartReplay(path);
}

}  // namespace korvanta
