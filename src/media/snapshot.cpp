/*
 * Quick save, quick load and Save As for the current game, all built on SaveFile and OpenGameSlot.
 * QuickSave picks the target from the saveType setting and from the kind of file the game came
 * from. It may first switch the game's path and kind to a companion file, so later quick saves and
 * loads use that file.
 */
#include "media/snapshot.h"

#include "settings/settings.h"
#include "text/strings.h"
#include "core/console.h"
#include "media/battery.h"
#include "media/save_file.h"

namespace korvanta {
namespace {

bool SaveKrt(Console& console, const SaveOptions& options) {
    std::string krt = console.game.path;
    const CompanionSettings& companions = options.load.companions;
    // With krtSeparate off, SaveFile treats this KRT file as collected and keeps the other slots'
    // blocks in it.
    MakeCompanionName(krt, kCompanionKrt, companions, console.game.snapshotSlot);
    return SaveFile(console, krt, console.game.snapshotSlot, kSaveKrt, companions.krtSeparate, options.load.movie);
}

bool SaveKor(Console& console, const SaveOptions& options) {
    return SaveFile(console, console.game.path, console.game.snapshotSlot, kSaveKor,
                    options.load.companions.krtSeparate, options.load.movie);
}

bool IsKor(FileKind kind) { return kind == kFileOldKor || kind == kFileKor; }

}  // namespace

SaveOptions SaveOptionsFrom(const SaveSettings& settings) {
    // The movie link is left null here, so a caller that runs a movie must set options.load.movie
    // itself.
    SaveOptions options;
    options.load.companions.savFolderUse = settings.savFolderUse;
    options.load.companions.savFolder = settings.savFolder;
    options.load.companions.krtFolderUse = settings.krtFolderUse;
    options.load.companions.krtFolder = settings.krtFolder;
    options.load.companions.krtSeparate = settings.krtSeparate;
    options.load.diskBiosFolderUse = settings.diskBiosFolderUse;
    options.load.diskBiosFolder = settings.diskBiosFolder;
    options.saveType = settings.saveType;
    options.savTerminate = settings.savTerminate;
    return options;
}

bool QuickSave(Console& console, const SaveOptions& options) {
    if (!console.mapper) return false;
    GameImage& game = console.game;
    const CompanionSettings& companions = options.load.companions;
    switch (options.saveType) {
        case 1: {
            // A game opened from a KOR file is rewritten as a plain iNES or Disk System image
            // under its companion name. The game's path and kind now point there.
            if (IsKor(game.kind)) {
                bool disk = console.mapper->mapperNumber == kDiskSystemMapper;
                game.kind = disk ? kFileFds : kFileNes;
                if (MakeCompanionName(game.path, disk ? kCompanionFds : kCompanionNes, companions, game.snapshotSlot))
                    SaveFile(console, game.path, game.snapshotSlot, disk ? kSaveFds : kSaveNes, companions.krtSeparate,
                             nullptr);
            }
            // The KRT result is held first, so the battery save runs even when the snapshot fails.
            bool krt = SaveKrt(console, options);
            return WriteBatterySave(console, companions) && krt;
        }
        case 2:
            if (!IsKor(game.kind)) {
                game.kind = kFileKor;
                // The path switches to the KOR companion, so SaveKor creates or updates that file
                // instead of overwriting the iNES or disk image.
                MakeCompanionName(game.path, kCompanionKor, companions, game.snapshotSlot);
            }
            return SaveKor(console, options);
        default:
            switch (game.kind) {
                case kFileOldKor:
                    // Rewriting an old-format KOR file needs the user's confirmation; declining
                    // saves nothing and returns false.
                    if (!console.host.ShowMessage(FormatString(kStrOldFormatQuestion), MessageKind::Question))
                        return false;
                    return SaveKor(console, options);
                case kFileKor: return SaveKor(console, options);
                case kFileNes:
                // Here the battery save runs only after the snapshot has succeeded.
                case kFileFds: return SaveKrt(console, options) && WriteBatterySave(console, companions);
                default: ShowStringMessage(console.host, MessageKind::Error, kStrCannotSaveFormat); return false;
            }
    }
}

bool QuickLoad(Console& console, const SaveOptions& options) {
    if (!console.mapper) return false;
    return OpenGameSlot(console, console.game.snapshotSlot, options.load);
}

bool SaveAs(Console& console, const std::string& path, const SaveOptions& options) {
    if (!SaveFile(console, path, console.game.snapshotSlot, kSaveKor, options.load.companions.krtSeparate,
                  options.load.movie))
        return false;
    // Path and kind change only after a successful save, so a failed Save As leaves quick saves
    // aimed at the old file.
    console.game.path = path;
    console.game.kind = kFileKor;
    return true;
}

}  // namespace korvanta
