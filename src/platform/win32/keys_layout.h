// The control ids of the key dialog (119) by tab, shared by its template
// (written on the build machine) and its procedure, which shows one tab's
// controls at a time.
#pragma once
#include "ui/keys_dialog.h"

namespace korvanta {

// A key set's rows in capture order (Up, Down, Left, Right, Start, Select,
// A, B); autoshot boxes for Start, Select, A and B.
struct KeySetIds {
    int edits[8];
    int arrows[8];
    int autoshot[4];
    int button;
};
inline constexpr KeySetIds kKeySetIds[2] = {
    {{1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076},
     {1077, 1085, 1086, 1087, 1088, 1089, 1090, 1091},
     {1078, 1092, 1093, 1094},
     1079},
    {{1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118},
     {1119, 1120, 1121, 1122, 1123, 1124, 1125, 1126},
     {1127, 1128, 1129, 1130},
     1131},
};

// A joystick's rows Start, Select, A, B: the button lists and autoshot boxes.
struct JoystickIds {
    int lists[4];
    int autoshot[4];
};
inline constexpr JoystickIds kJoystickIds[2] = {
    {{1080, 1132, 1133, 1134}, {1202, 1203, 1204, 1205}},
    {{1148, 1149, 1150, 1151}, {1206, 1207, 1208, 1209}},
};

// Pause, save, undo, side, eject, reset.
// The last two rows, rewind and frame advance, have ids of their own.
inline constexpr int kShortcutEdits[kShortcutRows] = {1158, 1159, 1160, 1161, 1162, 1214, 1380, 1381};
inline constexpr int kShortcutArrows[kShortcutRows] = {1164, 1165, 1166, 1167, 1168, 1215, 1382, 1383};
inline constexpr int kPadKeyLists[4] = {1175, 1181, 1187, 1193};
inline constexpr int kPadJoyLists[4] = {1176, 1182, 1188, 1194};

// Labels have no id of their own in the design; they take
// kKeysLabelBase + tab * 100 + n so that they follow their tab.
inline constexpr int kKeysLabelBase = 3000;

inline constexpr int KeysLabelId(int tab, int n) { return kKeysLabelBase + tab * 100 + n; }

}  // namespace korvanta
