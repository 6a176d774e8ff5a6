// Text-to-value parsers by C++ type, for the configuration-text loader. A parser turns text into the
// template form of the value (what the type registry's field readers take) and throws ParseError when the
// text is not a value of the type.
//
// Own parsers serve 3-float vectors and bools; every other type uses its own Parse: the built-in numbers,
// registered enumerations (by value name or number), and types registered with Register<T> (a static
// T::Parse(std::string_view)). Look-ups are cached per type.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace game {

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ParseBinder {
public:
    using Parser = std::function<engine::Json(std::string_view text)>;

    // The own parser of the type, else its Parse; null when it has neither.
    static const Parser* Find(std::type_index type);
    // The type's Parse only (numbers, enumerations, registered types); null when it has none.
    static const Parser* FindParse(std::type_index type);

    template <class T>
    static void Register() {
        Add(typeid(T), [](std::string_view text) {
            engine::WriteContext ctx(nullptr);
            return engine::FieldCodec<T>::Write(T::Parse(text), ctx);
        });
    }

    // "0" is the zero vector; otherwise exactly three ","-separated numbers, else the engine error
    // "parse to Vector3 error {0}" and the zero vector.
    static engine::Vector3 ParseVector3(std::string_view text);
    // True unless the text is "0".
    static bool ParseBool(std::string_view text);

    // Strict numbers (surrounding blanks allowed, nothing else): ParseError otherwise.
    static int64_t ParseInteger(std::string_view text, int64_t min, int64_t max);
    static double ParseNumber(std::string_view text);

private:
    static void Add(std::type_index type, Parser parser);
};

}  // namespace game
