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

} // namespace rtl
