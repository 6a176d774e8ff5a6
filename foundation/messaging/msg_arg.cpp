/*
 * Builds the error text for an argument read as the wrong kind.
 */
#include "foundation/messaging/msg_arg.h"

#include "engine/core/exception.h"

namespace game {

const char* MsgArg::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "an int";
        case Kind::Bool:
            return "a bool";
        case Kind::Task:
            return "a task type";
        case Kind::Vector3:
            return "a vector";
        case Kind::Object:
            return "an object reference";
    }
    return "an unknown value";
}

// Calling AsInt on a bool gives "Invalid cast: the message argument is a bool, not an int". A
// non-null what replaces the wanted kind's name.
void MsgArg::ThrowCast(Kind wanted, const char* what) const {
    throw engine::Exception(std::string("Invalid cast: the message argument is ") + KindName(kind()) +
                            ", not " + (what ? what : KindName(wanted)));
}

}  // namespace game
