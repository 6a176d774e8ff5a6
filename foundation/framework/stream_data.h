// A record that writes and reads itself on a byte stream.
#pragma once

#include "foundation/framework/byte_stream.h"

namespace Vessmark {

class IStreamData {
public:
    virtual ~IStreamData() = default;
    virtual void WriteStreamData(StreamWriter& stream) const = 0;
    virtual void ReadStreamData(StreamReader& stream) = 0;
};

}  // namespace Vessmark
