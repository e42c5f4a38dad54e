#include "platform/foundation/SequentialCoder.h"

namespace platform {

// Out of line: inlined into every typed write, gcc 12 warns of the moved variant falsely.
void SequentialEncoder::encodeValue(Value value) {
    m_values.append(std::move(value));
}

}  // namespace platform
