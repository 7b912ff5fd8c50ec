// Writing components as a text form description: only stored properties
// (those that differ from their defaults, never read-only ones), nested
// objects for the children, strings with '' and #nnn escapes.
#pragma once

#include "rtl/Component.h"

#include <string>

namespace rtl {

// The description of Root and its children (GetChildren), two spaces per level.
// Raises EClassNotFound for an object of an unregistered class.
std::string WriteComponentText(const TComponent& Root);

// The literal for a UTF-16 string: 'text' with '' for a quote and #nnn for
// control characters and everything outside printable ASCII.
std::string QuoteFormString(const std::u16string& S);

} // namespace rtl
