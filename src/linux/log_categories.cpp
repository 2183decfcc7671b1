/*
 * Defines the logging categories the header declares; logging rules can switch each by its
 * "tarvix." name.
 */
#include "log_categories.hpp"

namespace tarvix::freedesktop {

Q_LOGGING_CATEGORY(lcPower, "tarvix.power")
Q_LOGGING_CATEGORY(lcDesktop, "tarvix.desktop")
Q_LOGGING_CATEGORY(lcNotify, "tarvix.notify")
Q_LOGGING_CATEGORY(lcProcess, "tarvix.process")
Q_LOGGING_CATEGORY(lcBus, "tarvix.bus")

}  // namespace tarvix::freedesktop
