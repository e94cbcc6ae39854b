/*
 * Holds every dialog's titles, labels and button texts in three languages and looks them up by
 * dialog id and control id. Each row pairs a kDlg dialog constant with a control id from that
 * dialog's own header, which is why all those headers are included here; kTextTitle rows give a
 * window's caption. DialogTexts hands a view the whole table, for example to label every control
 * of one dialog in a single pass. DialogString fetches one text for one language id and leaves the
 * choice among the three texts to DialogText::For.
 */
#include "ui/dialog_texts.h"

#include <algorithm>

#include "ui/about_dialog.h"
#include "ui/barcode_dialog.h"
#include "ui/create_nes_dialog.h"
#include "ui/debug_console_dialog.h"
#include "ui/karaoke_dialog.h"
#include "ui/keys_dialog.h"
#include "ui/language_dialog.h"
#include "ui/movie_dialog.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"
#include "ui/tablet_dialog.h"
#include "ui/video_dialog.h"
#include "ui/vs_dialog.h"

namespace korvanta {
namespace {

// Each row holds its English, Japanese and Traditional Chinese texts in that order. Rows are
// grouped by dialog but not sorted, so lookups scan them in written order. Runs of controls use a
// base plus an offset, such as kSoundChannel0 + 5, kSpeedStatistics + 6 or kVideoMethod0 + 4,
// which lines up only while those control ids are consecutive. The key labels use bare ids from
// 1069 to 1214. "Pad %d" and "%s (twice)" keep the same single printf field in every language, so
// one set of arguments fills any of them. Texts identical across languages, such as "DrawCalc",
// still need all three entries.
constexpr DialogText kTexts[] = {
    {kDlgCommon, kTextOk, {"OK", "OK", "確定"}},
    {kDlgCommon, kTextCancel, {"Cancel", "キャンセル", "取消"}},
    {kDlgCommon, kTextYes, {"Yes", "はい", "是"}},
    {kDlgCommon, kTextNo, {"No", "いいえ", "否"}},
    {kDlgCommon, kTextBrowse, {"...", "...", "..."}},

    {kDlgFileBrowser, kTextOpenTitle, {"Open", "開く", "開啟"}},
    {kDlgFileBrowser, kTextSaveTitle, {"Save As", "名前を付けて保存", "另存新檔"}},

    {kDlgSound, kTextTitle, {"Sound", "サウンド", "音效"}},
    {kDlgSound, kSoundRate, {"Sampling rate", "サンプリングレート", "取樣頻率"}},
    {kDlgSound, kSoundChannel0, {"Square 1", "矩形波1", "方波1"}},
    {kDlgSound, kSoundChannel0 + 1, {"Square 2", "矩形波2", "方波2"}},
    {kDlgSound, kSoundChannel0 + 2, {"Triangle", "三角波", "三角波"}},
    {kDlgSound, kSoundChannel0 + 3, {"Noise", "ノイズ", "雜訊"}},
    {kDlgSound, kSoundChannel0 + 4, {"PCM", "PCM", "PCM"}},
    {kDlgSound, kSoundChannel0 + 5, {"External sound", "拡張音源", "擴充音源"}},
    {kDlgSound, kSoundVolume, {"Volume", "音量", "音量"}},
    {kDlgSound, kSoundOutput, {"Sound output", "サウンド出力", "音效輸出"}},
    {kDlgSound, kSoundNoReverb, {"No reverb", "リバーブなし", "無殘響"}},
    {kDlgSound, kSoundDirectSound, {"Use DirectSound", "DirectSoundを使う", "使用 DirectSound"}},
    {kDlgSound, kSoundBufferSize, {"Buffer size (1/100 s)", "バッファサイズ (1/100秒)", "緩衝區大小 (1/100秒)"}},

    {kDlgSpeed, kTextTitle, {"Speed", "速度", "速度"}},
    {kDlgSpeed, kSpeedDrawFrame, {"Frame skip (draw 1 of N)", "フレームスキップ (N枚に1枚描画)", "跳格 (每N格畫1格)"}},
    {kDlgSpeed, kSpeedExecSpeed, {"Speed (%)", "速度 (%)", "速度 (%)"}},
    {kDlgSpeed, kSpeedOccupation, {"Windows occupation", "Windows占有率", "Windows 佔用率"}},
    {kDlgSpeed, kSpeedAutoFrame, {"Auto frame skip", "自動フレームスキップ", "自動跳格"}},
    {kDlgSpeed, kSpeedFullSpeed, {"Full speed", "フルスピード", "全速"}},
    {kDlgSpeed, kSpeedBenchmark, {"Benchmark", "ベンチマーク", "效能測試"}},
    {kDlgSpeed, kSpeedStatistics, {"DrawCalc", "DrawCalc", "DrawCalc"}},
    {kDlgSpeed, kSpeedStatistics + 1, {"Draw", "Draw", "Draw"}},
    {kDlgSpeed, kSpeedStatistics + 2, {"CPUCalc", "CPUCalc", "CPUCalc"}},
    {kDlgSpeed, kSpeedStatistics + 3, {"SNDCalc", "SNDCalc", "SNDCalc"}},
    {kDlgSpeed, kSpeedStatistics + 4, {"OS", "OS", "OS"}},
    {kDlgSpeed, kSpeedStatistics + 5, {"Ratio (%)", "比率 (%)", "比率 (%)"}},
    {kDlgSpeed, kSpeedStatistics + 6, {"Frame Skip", "フレームスキップ", "跳格"}},
    {kDlgSpeed, kSpeedRewind, {"Rewind while the rewind key is held", "巻き戻しキーを押している間巻き戻す", "按住倒帶鍵時倒帶"}},
    {kDlgSpeed, kSpeedRewindSeconds, {"Seconds of rewind", "巻き戻せる秒数", "可倒帶秒數"}},

    {kDlgSaveSettings, kTextTitle, {"Save settings", "セーブ設定", "存檔設定"}},
    {kDlgSaveSettings, kSaveTypeOpened, {"save in opened file type", "開いたファイル形式で保存", "以開啟的檔案格式儲存"}},
    {kDlgSaveSettings, kSaveTypeNes, {"always save in NES file type", "常にNES形式で保存", "總是以 NES 格式儲存"}},
    {kDlgSaveSettings, kSaveTypeKor, {"always save in KOR file type", "常にKOR形式で保存", "總是以 KOR 格式儲存"}},
    {kDlgSaveSettings, kSaveTypeNote,
     {"Files saved in this version is in no compatibility with KOR files of old versions.(though can read old ones)",
      "このバージョンで保存したファイルは旧バージョンのKORファイルと互換性がありません。(旧ファイルは読めます)",
      "此版本儲存的檔案與舊版 KOR 檔案不相容。(仍可讀取舊檔)"}},
    {kDlgSaveSettings, kSaveKrtInGameFolder, {"Save in NES Folder", "NESフォルダに保存", "存於 NES 資料夾"}},
    {kDlgSaveSettings, kSaveKrtInFolder, {"Save in specific folder", "指定フォルダに保存", "存於指定資料夾"}},
    {kDlgSaveSettings, kSaveKrtSeparate, {"create file in each block", "ブロックごとにファイルを作る", "每個區塊建立檔案"}},
    {kDlgSaveSettings, kSaveSavInGameFolder, {"Save in NES Folder", "NESフォルダに保存", "存於 NES 資料夾"}},
    {kDlgSaveSettings, kSaveSavInFolder, {"Save in specific folder", "指定フォルダに保存", "存於指定資料夾"}},
    {kDlgSaveSettings, kSaveSavTerminate,
     {"In termination process, SAV file is also saved.", "終了時にもSAVファイルを保存する", "結束時也儲存 SAV 檔"}},
    {kDlgSaveSettings, kSaveBiosInProgramFolder, {"BIOS in EXE Folder", "BIOSはEXEフォルダ", "BIOS 在 EXE 資料夾"}},
    {kDlgSaveSettings, kSaveBiosInFolder, {"BIOS in specific Folder", "BIOSは指定フォルダ", "BIOS 在指定資料夾"}},

    {kDlgProperty, kTextTitle, {"Property", "プロパティ", "內容"}},
    {kDlgProperty, kPropertyGroup, {"Korvanta local setting", "Korvanta ローカル設定", "Korvanta 本機設定"}},
    {kDlgProperty, kPropertyPerDot,
     {"Support bank switching at dot resolution", "ドット単位のバンク切り替えに対応", "支援以點為單位的記憶庫切換"}},
    {kDlgProperty, kPropertyUndocumented, {"Ignore undefined opcodes", "未定義命令を無視", "忽略未定義指令"}},

    {kDlgMovie, kTextTitle, {"Movie", "ムービー", "影片"}},
    {kDlgMovie, kMoviePath, {"File", "ファイル", "檔案"}},
    {kDlgMovie, kMovieTitle, {"Title", "タイトル", "標題"}},
    {kDlgMovie, kMovieFromPowerOn, {"From power-on", "電源投入から", "從開機開始"}},
    {kDlgMovie, kMovieFromState, {"From the current state", "現在の状態から", "從目前狀態開始"}},
    {kDlgMovie, kMoviePad1, {"Pad 1", "パッド1", "手把1"}},
    {kDlgMovie, kMoviePad2, {"Pad 2", "パッド2", "手把2"}},
    {kDlgMovie, kMovieProtect, {"Protect (no further recording)", "保護 (追記しない)", "保護 (不再錄製)"}},
    {kDlgMovie, kMovieTime, {"Recording time", "記録時間", "錄製時間"}},
    {kDlgMovie, kMovieCreator, {"Creator", "作成者", "製作者"}},
    {kDlgMovie, kMovieCount, {"Recording count", "記録回数", "錄製次數"}},

    {kDlgCreateNes, kTextTitle, {"Create NES", "NESファイル作成", "建立 NES"}},
    {kDlgCreateNes, kCreatePrg, {"PRG file", "PRGファイル", "PRG 檔案"}},
    {kDlgCreateNes, kCreateChr, {"CHR file", "CHRファイル", "CHR 檔案"}},
    {kDlgCreateNes, kCreateOutput, {"Output file", "出力ファイル", "輸出檔案"}},
    {kDlgCreateNes, kCreateMapper, {"Mapper", "マッパー", "Mapper"}},
    {kDlgCreateNes, kCreateVertical, {"Vertical Mirroring", "垂直ミラー", "垂直鏡像"}},
    {kDlgCreateNes, kCreateBattery, {"Battery Backup", "バッテリーバックアップ", "電池備份"}},
    {kDlgCreateNes, kCreateTrainer, {"Trainer on", "トレーナーあり", "含 Trainer"}},
    {kDlgCreateNes, kCreateFourScreen, {"One/Four Screen", "1/4画面", "單/四畫面"}},
    {kDlgCreateNes, kCreatePrgKb, {"KB", "KB", "KB"}},
    {kDlgCreateNes, kCreatePrgCrc, {"PRG CRC", "PRG CRC", "PRG CRC"}},
    {kDlgCreateNes, kCreateChrCrc, {"CHR CRC", "CHR CRC", "CHR CRC"}},
    {kDlgCreateNes, kCreatePrgSum, {"PRG SUM", "PRG SUM", "PRG SUM"}},
    {kDlgCreateNes, kCreateChrSum, {"CHR SUM", "CHR SUM", "CHR SUM"}},
    {kDlgCreateNes, kCreateButton, {"Create", "作成", "建立"}},
    {kDlgCreateNes, kCreateClose, {"Close", "閉じる", "關閉"}},
    {kDlgCreateNes, kCreateUpdate, {"Update", "更新", "更新"}},

    {kDlgKeys, kTextTitle, {"Keys", "キー設定", "按鍵設定"}},
    {kDlgKeys, 1069, {"Up", "上", "上"}},
    {kDlgKeys, 1070, {"Down", "下", "下"}},
    {kDlgKeys, 1071, {"Left", "左", "左"}},
    {kDlgKeys, 1072, {"Right", "右", "右"}},
    {kDlgKeys, 1073, {"Start", "スタート", "Start"}},
    {kDlgKeys, 1074, {"Select", "セレクト", "Select"}},
    {kDlgKeys, 1075, {"A", "A", "A"}},
    {kDlgKeys, 1076, {"B", "B", "B"}},
    {kDlgKeys, 1078, {"Autoshot", "連射", "連發"}},
    {kDlgKeys, kKeysSet1Capture, {"Set keys", "キー設定開始", "開始設定"}},
    {kDlgKeys, kKeysSet2Capture, {"Set keys", "キー設定開始", "開始設定"}},
    {kDlgKeys, kKeysShortcutCapture, {"Set keys", "キー設定開始", "開始設定"}},
    {kDlgKeys, 1100, {"Key set 1", "キーセット1", "按鍵組1"}},
    {kDlgKeys, 1101, {"Key set 2", "キーセット2", "按鍵組2"}},
    {kDlgKeys, 1102, {"Joystick 1", "ジョイスティック1", "搖桿1"}},
    {kDlgKeys, 1103, {"Joystick 2", "ジョイスティック2", "搖桿2"}},
    {kDlgKeys, 1104, {"Pad %d", "パッド%d", "手把%d"}},
    {kDlgKeys, 1158, {"PAUSE", "ポーズ", "暫停"}},
    {kDlgKeys, 1159, {"SAVE", "セーブ", "存檔"}},
    {kDlgKeys, 1160, {"UNDO", "ロード", "讀檔"}},
    {kDlgKeys, 1161, {"DISK SIDE", "ディスク面", "磁碟面"}},
    {kDlgKeys, 1162, {"DISK EJECT", "ディスク取出", "退出磁碟"}},
    {kDlgKeys, kKeysRewindLabel, {"REWIND", "巻き戻し", "倒帶"}},
    {kDlgKeys, kKeysFrameAdvanceLabel, {"FRAME ADVANCE", "コマ送り", "逐格前進"}},
    {kDlgKeys, kKeysUsedTwiceMark, {"%s (twice)", "%s (重複)", "%s (重複)"}},
    {kDlgKeys, 1214, {"RESET", "リセット", "重置"}},
    {kDlgKeys, kKeysCalibrate, {"Calibrate centre", "中心調整", "校正中心"}},
    {kDlgKeys, kKeysDetail, {"Detail", "詳細", "詳細"}},
    {kDlgKeys, kKeysSpeedNote,
     {"The maximum speed makes some games unstable; use the low speed for them.",
      "最高速では不安定になるゲームがあります。その場合は低速を使ってください。",
      "最高速度會使部分遊戲不穩定，此時請使用低速。"}},

    {kDlgCalibration, kTextTitle, {"Joystick calibration", "ジョイスティック調整", "搖桿校正"}},
    {kDlgCalibration, kTextCalibrationNote,
     {"Centre the sticks and press OK.", "スティックを中心に戻してOKを押してください。", "請將搖桿置中後按確定。"}},

    {kDlgLanguage, kTextTitle, {"Language", "言語", "語言"}},
    {kDlgAbout, kTextTitle, {"Version information", "バージョン情報", "版本資訊"}},

    {kDlgBarcode, kTextTitle, {"Barcode", "バーコード", "條碼"}},
    {kDlgBarcode, kBarcodeText, {"Number", "番号", "號碼"}},
    {kDlgBarcode, kBarcodeNote,
     {"Leave out the last digit and the check digit is computed.", "最後の桁を省くとチェックディジットを計算します。",
      "省略最後一位時會自動計算檢查碼。"}},

    {kDlgKaraoke, kTextTitle, {"Karaoke Studio", "カラオケスタジオ", "卡拉OK工作室"}},
    {kDlgKaraoke, kKaraokePack, {"Expansion pack", "拡張パック", "擴充包"}},
    {kDlgKaraoke, kKaraokeComputer, {"The computer sings", "コンピュータが歌う", "電腦演唱"}},
    {kDlgKaraoke, kKaraokePlayer, {"Sing into the microphone", "マイクで歌う", "用麥克風演唱"}},

    {kDlgTablet, kTextTitle, {"Oekakids tablet", "おえかきッズ タブレット", "繪圖板"}},
    {kDlgTablet, kTabletFaithful, {"Faithful mode", "忠実モード", "忠實模式"}},
    {kDlgTablet, kTabletEasy, {"Easy mode", "簡単モード", "簡易模式"}},
    {kDlgTablet, kTabletNote,
     {"Faithful: the left button touches, the right button presses the pen button.\n"
      "Easy: in the drawing area the pen always touches; in the command area the left button touches; "
      "either button presses the pen button.",
      "忠実: 左ボタンでタッチ、右ボタンでペンボタン。\n簡単: 描画領域では常にタッチ、コマンド領域では左ボタンでタッチ、"
      "どちらのボタンでもペンボタン。",
      "忠實: 左鍵觸碰, 右鍵按筆鍵。\n簡易: 繪圖區內筆總是觸碰, 指令區內左鍵觸碰, 任一鍵按筆鍵。"}},

    {kDlgVideo, kTextTitle, {"Video mode", "画面モード", "畫面模式"}},
    {kDlgVideo, kVideoModeLabel, {"Resolution", "解像度", "解析度"}},
    {kDlgVideo, kVideoSituationLabel, {"Display situation", "表示状態", "顯示狀態"}},
    {kDlgVideo, kVideoSizeGroup, {"Size", "サイズ", "大小"}},
    {kDlgVideo, kVideoSizeX1, {"x1", "x1", "x1"}},
    {kDlgVideo, kVideoSizeX2, {"x2", "x2", "x2"}},
    {kDlgVideo, kVideoSizeMaximize, {"Maximize", "最大化", "最大化"}},
    {kDlgVideo, kVideoSizeCustom, {"Custom", "指定サイズ", "自訂"}},
    {kDlgVideo, kVideoSizeX, {"X", "X", "X"}},
    {kDlgVideo, kVideoSizeY, {"Y", "Y", "Y"}},
    {kDlgVideo, kVideoBoot, {"Use bootup", "起動時に使う", "啟動時使用"}},
    {kDlgVideo, kVideoFullDefault, {"Default switching fullscreen", "フルスクリーン切り替えの既定", "預設切換全螢幕"}},
    {kDlgVideo, kVideoSavePosition, {"Save position as terminated", "終了時の位置を保存", "結束時儲存位置"}},
    {kDlgVideo, kVideoTopMost, {"Topmost draw", "最前面に表示", "最上層顯示"}},
    {kDlgVideo, kVideoNoMessage, {"Disable system messages", "システムメッセージを表示しない", "不顯示系統訊息"}},
    {kDlgVideo, kVideoAutoSearch, {"Automatic search the best drawing", "最適な描画方法を自動検索", "自動搜尋最佳繪圖方式"}},
    {kDlgVideo, kVideoMethodGroup, {"Drawing method", "描画方法", "繪圖方式"}},
    {kDlgVideo, kVideoMethod0, {"Use Direct Draw", "DirectDrawを使う", "使用 DirectDraw"}},
    {kDlgVideo, kVideoMethod0 + 1, {"Draw direct video memory", "ビデオメモリに直接描画", "直接繪製到顯示記憶體"}},
    {kDlgVideo, kVideoMethod0 + 2, {"Buffer in system memory", "システムメモリにバッファ", "緩衝區位於系統記憶體"}},
    {kDlgVideo, kVideoMethod0 + 3, {"Use flipping", "フリップを使う", "使用翻頁"}},
    {kDlgVideo, kVideoMethod0 + 4, {"Use overlay", "オーバーレイを使う", "使用覆疊"}},

    {kDlgVs, kTextTitle, {"VS Unisystem", "VSユニシステム", "VS Unisystem"}},
    {kDlgVs, kVsPalette, {"Palette", "パレット", "調色盤"}},
    {kDlgVs, kVsBox1, {"DIP switches", "DIPスイッチ", "DIP 開關"}},
    {kDlgVs, kVsSampleOn, {"ON", "ON", "ON"}},
    {kDlgVs, kVsSampleOff, {"OFF", "OFF", "OFF"}},
    {kDlgDebug, kTextTitle, {"Debug Console", "デバッグコンソール", "除錯主控台"}},
    {kDlgDebug, DebugConsoleDialog::kRunButton, {"Run", "実行", "執行"}},
};

}  // namespace

// The span views the constexpr table itself, which has static storage, so callers may keep it for
// the whole program; its order is the written order above.
std::span<const DialogText> DialogTexts() { return kTexts; }

// Dialog and control must both match exactly. Shared buttons such as OK and Cancel exist only
// under kDlgCommon, so a caller wanting them must ask for that dialog id, because no other dialog
// falls back to it. A pair absent from the table yields an empty string whatever the language, not
// the English text.
std::string DialogString(int dialog, int control, int languageId) {
    // A linear search in written order: the first match wins, so if a pair were listed twice, its
    // later row would never be returned.
    auto it = std::find_if(std::begin(kTexts), std::end(kTexts),
                           [&](const DialogText& t) { return t.dialog == dialog && t.control == control; });
    // Which of the three texts a language id picks, including an id outside the three, is decided
    // by For, and its result is returned as a std::string.
    return it == std::end(kTexts) ? std::string() : it->text.For(languageId);
}

}  // namespace korvanta
