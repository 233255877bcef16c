#pragma once

#include <QString>
#include <optional>

// Why this process cannot reach the X server named by $DISPLAY, as one line for
// the terminal; none when a connection opens. Asked before Qt connects, whose own
// failure ends the process with advice that does not apply.
std::optional<QString> x11SessionProblem();
