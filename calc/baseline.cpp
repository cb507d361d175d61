#include "calc/baseline.h"

#include "calc/numbers.h"

namespace calc {

std::string copyBaselineText(std::string_view shown) {
    if (auto text = fifteenDigitText(readLenient(shown)))
        return std::move(*text);
    // A reading past double precision ("1e999") has no 15-digit text: the text is
    // carried over as shown rather than written as "inf"; Calculate then reports it.
    return std::string(shown);
}

} // namespace calc
