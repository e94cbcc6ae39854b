// The barcode dialog (145): the number to read, shown with the last text
// typed. The reader checks the code on OK and opens the dialog again with
// its message when the code is invalid.
#pragma once

namespace korvanta {

enum BarcodeControl : int { kBarcodeText = 1301, kBarcodeNote = 1300 };
// Up to 512 bytes are taken from the edit.
inline constexpr int kBarcodeTextMax = 512;

}  // namespace korvanta
