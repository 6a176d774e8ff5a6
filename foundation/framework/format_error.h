// Errors of the framework's byte formats and records. Cheap to throw: a bad frame from the network or a
// truncated table raises one, and the caller decides what to log.
#pragma once

#include <stdexcept>
#include <string>

namespace Vessmark {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value, a count or a declared length passes the end of the bytes (or is negative).
class OutOfRangeError : public FormatError {
public:
    using FormatError::FormatError;
};

// A record entry holds another kind of value than the one asked for.
class TypeMismatchError : public FormatError {
public:
    using FormatError::FormatError;
};

// A received record repeats an entry name.
class DuplicateKeyError : public FormatError {
public:
    using FormatError::FormatError;
};

}  // namespace Vessmark
