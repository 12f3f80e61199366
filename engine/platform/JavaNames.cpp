/*
 * Checks and converts Java class names by plain ASCII rules that do not depend on the locale.
 */
#include "engine/platform/JavaNames.h"

#include <algorithm>

namespace engine {

namespace {

bool identifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isIdentifier(std::string_view part) {
    return !part.empty() && identifierStart(part[0]) &&
           std::all_of(part.begin() + 1, part.end(),
                       [](char c) { return identifierStart(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

// Takes one part per turn, up to the next slash; "a//b" and "a/" each yield an empty part and
// fail, as does an empty name.
bool isJniClassName(std::string_view name) {
    for (;;) {
        std::size_t slash = name.find('/');
        if (!isIdentifier(name.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

std::string toJniClassName(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

}  // namespace engine
