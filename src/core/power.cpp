/*
 * Looks up a mode's table row by its text and words the German messages about an action.
 */
#include "power.hpp"

namespace tarvix {

// The row lives in a constant table, so the pointer stays valid; an unknown or empty text gives
// nullptr.
const PowerAction* findPowerAction(std::string_view text) {
    for (const auto& a : kPowerActions)
        if (a.mode == text) return &a;
    return nullptr;
}

std::string performedNotice(std::string_view mode, Performed result) {
    const std::string m(mode);
    switch (result) {
        case Performed::Accepted:
            return {};
        case Performed::Refused:
            return "Die Aktion „" + m + "“ konnte nicht gestartet werden.";
        case Performed::NoAnswer:
            return "Das System hat auf die Aktion „" + m + "“ nicht geantwortet.";
    }
    return {};
}

std::string warningText(std::string_view mode, std::int64_t secondsLeft) {
    std::string text = "„" + std::string(mode) + "“ ";
    // Every value from 60 up reads as one minute, so 90 would too; 59 gives "in 59 Sekunden.".
    if (secondsLeft >= 60)
        text += "in einer Minute.";
    else if (secondsLeft <= 0)
        text += "jetzt.";
    else if (secondsLeft == 1)
        text += "in einer Sekunde.";
    else
        text += "in " + std::to_string(secondsLeft) + " Sekunden.";
    return text;
}

std::string impossibleNotice(std::string_view mode) {
    return "Die Aktion „" + std::string(mode) + "“ ist auf diesem Computer nicht möglich.";
}

}  // namespace tarvix
