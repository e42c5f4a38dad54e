// A boxed 64-bit integer, kept where an object is needed.
#pragma once

#include "microedition/JString.h"

#include <cstdint>

namespace midp {

class Long : public Object {
public:
    explicit Long(long long value) : m_value(value) {}
    Class* getClass() const override;
    long long longValue() const { return m_value; }

private:
    int64_t m_value;
};

MIDP_CLASS_COMPANION(LongClass, "java.lang.Long");

inline Class* Long::getClass() const { return new LongClass(); }

}  // namespace midp
