// Reading a text form description (object Name: TClass ... end) into
// components: children created through the class registry, properties set
// through their setters in stored order, fields bound and events wired by name.
#pragma once

#include "rtl/Component.h"
#include "rtl/Exceptions.h"

#include <memory>
#include <string>
#include <string_view>

namespace rtl {

// Malformed or unusable input; what() reads "line N: reason".
class EReadError : public Exception {
public:
    EReadError(int ALine, const std::string& AReason);
    int Line() const { return FLine; }
    const std::string& Reason() const { return FReason; }

private:
    int FLine;
    std::string FReason;
};

// Deepest nesting of objects (and of Name.Sub property paths) a description may have.
constexpr int MaxFormNesting = 64;
// Largest description we read; a form is a few kilobytes of text.
constexpr size_t MaxFormTextSize = 16u << 20;

// Reads Text into an existing Root: the description's class must be Root's
// class or one it derives from. Children are created owned by Root and placed
// on the object they are nested in (SetParentComponent). Root and every
// created component are in csLoading while properties are set; Loaded() runs
// on each afterwards, Root last. On error, components created so far stay
// owned by Root.
void ReadComponentText(std::string_view Text, TComponent& Root);

// Creates the root object from the description's class (registered and
// creatable), linked to Owner, and reads Text into it.
std::unique_ptr<TComponent> CreateComponentFromText(std::string_view Text, TComponent* Owner = nullptr);

} // namespace rtl
