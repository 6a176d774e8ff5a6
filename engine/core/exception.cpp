/*
 * Records the call stack as text when an Exception is constructed, and reads message and trace
 * back out of a stored exception_ptr. Reading works by rethrowing the pointer and catching it by
 * type.
 */
#include "engine/core/exception.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::string Demangle(const char* symbol) {
    // backtrace_symbols gives "file(mangled+0x12) [0x...]".
    std::string s(symbol);
    auto open = s.find('(');
    auto plus = s.find('+', open == std::string::npos ? 0 : open);
    // "app(_Z3foov+0x12)" yields "_Z3foov" and then "foo()". With nothing between the bracket and
    // the plus, as in "app(+0x12)", the whole text is returned.
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return s;
    std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    // Names that are not C++ manglings, such as "main", fail to demangle and are returned as they
    // are.
    return status == 0 && out ? std::string(out.get()) : mangled;
}
}  // namespace

std::string CaptureStackTrace(int skipFrames) {
    void* frames[48];
    int n = backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), std::free);
    std::string out;
    if (!symbols) return out;
    for (int i = skipFrames; i < n; ++i) {
        out += "  at ";
        out += Demangle(symbols.get()[i]);
        out += '\n';
    }
    return out;
}

// Skips two frames, CaptureStackTrace and this constructor, so the trace begins at the code that
// made the error.
Exception::Exception(const std::string& message, std::exception_ptr inner)
    : std::runtime_error(message), stackTrace_(CaptureStackTrace(2)), inner_(std::move(inner)) {}

std::string ExceptionMessage(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string ExceptionStackTrace(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.StackTrace();
    } catch (...) {
        return {};
    }
}

}  // namespace engine
