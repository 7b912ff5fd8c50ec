// Exception types of the platform layer: list index errors and stream errors.
// The engine never raises errors of its own; these come from the layer under it.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

// Base of every error this layer raises.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside a list's items.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A stream that cannot be read, written or opened.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened for reading.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file that cannot be created or emptied for writing.
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A component name that is not an identifier or is already taken.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// A class that is not registered, or a registration that conflicts.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// A property value of the wrong kind or outside the property's range.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// A named resource that does not exist.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
