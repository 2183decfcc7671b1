// Whether Qt will find a display to show the windows on. Qt itself aborts
// with a message in English when its platform cannot connect; the program
// asks first, so that it can say so in German and end normally.
#pragma once

namespace tarvix::qt {

// The platforms Qt is to try, from QT_QPA_PLATFORM, or else the X display
// and the session's Wayland compositor. True when one of them answers. With
// nothing chosen and only the second of Qt's own choices answering, Qt is
// pointed at that one: by itself it would try its first choice alone.
bool findDisplay();

// The line the program prints when there is none.
inline constexpr const char* kNoDisplayText = "Tarvix: Keine grafische Anzeige gefunden.";

}  // namespace tarvix::qt
