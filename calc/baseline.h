// Copying a baseline from another run.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// The text a copied baseline value takes: the lenient reading of what the run sheet
// shows for the source run, written as 15-digit text ("" reads 0, "10.120" -> "10.12").
std::string copyBaselineText(std::string_view shown);

} // namespace calc
