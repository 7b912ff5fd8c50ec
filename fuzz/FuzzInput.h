// Draws typed values from the front of a fuzz input; once the bytes run out
// every value is 0, so any input, however short, is a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jexfuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : FData(data), FSize(data ? size : 0) {}

    size_t Remaining() const { return FSize - FPos; }
    const uint8_t* Here() const { return FData + FPos; }

    uint8_t U8()
    {
        return FPos < FSize ? FData[FPos++] : 0;
    }
    // Little-endian; the low byte is drawn first with every compiler.
    uint16_t U16()
    {
        const uint16_t lo = U8();
        return uint16_t(lo | (U8() << 8));
    }
    uint32_t U32()
    {
        const uint32_t lo = U16();
        return lo | (uint32_t(U16()) << 16);
    }
    int32_t I32() { return int32_t(U32()); }
    bool Bool() { return (U8() & 1) != 0; }

    // A value in [lo, hi].
    int32_t Range(int32_t lo, int32_t hi)
    {
        const uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
        return int32_t(int64_t(lo) + int64_t(U32() % span));
    }

    // Takes up to n bytes; returns how many were taken.
    size_t Take(uint8_t* out, size_t n)
    {
        const size_t k = n < Remaining() ? n : Remaining();
        if (k)
            std::memcpy(out, Here(), k);
        FPos += k;
        return k;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

} // namespace jexfuzz
