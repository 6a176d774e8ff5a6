// The engine's error type: a message, the stack trace at the throw and an optional inner error.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

// Text of the current call stack, one frame a line (best effort; names need -rdynamic).
std::string CaptureStackTrace(int skipFrames = 1);

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::exception_ptr inner = nullptr);
    const std::string& StackTrace() const { return stackTrace_; }
    const std::exception_ptr& Inner() const { return inner_; }

private:
    std::string stackTrace_;
    std::exception_ptr inner_;
};

// The message of any caught error, and its stack trace when it carries one.
std::string ExceptionMessage(const std::exception_ptr& e);
std::string ExceptionStackTrace(const std::exception_ptr& e);

}  // namespace engine
