#include "data/tables/config_columns.h"

#include <charconv>

namespace Vessmark {

namespace {
template <class F>
std::string FixedText(F value) {
    // Fixed notation with the fewest digits that read back as the same value; 400 covers any double.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string NumberText(double value) {
    return FixedText(value);
}

std::string NumberText(float value) {
    return FixedText(value);
}

}  // namespace Vessmark
