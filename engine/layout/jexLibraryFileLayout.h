// The glyph library file's layout: where each field of the 36-byte header
// and of each glyph's 28-byte record lies, all little-endian. The engine
// reads and writes files by it, the reading library checks them by it; the
// sizes are TjexOCR::FileHeaderSize and FileRecordSize, which the engine
// holds equal to these. Standard library only, not installed.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace jex::libfile {

// A field of Size bytes at offset At.
struct Field {
    size_t At;
    size_t Size;
    constexpr size_t End() const { return At + Size; }
};

// The header, in file order; the glyph records follow it.
namespace header {
constexpr Field Magic{0, 6};           // "jexOCR"
constexpr Field Version{6, 2};
constexpr Field MatchMethod{8, 1};
constexpr Field GlyphHeight{9, 2};     // pattern rows
constexpr Field GlyphWidth{11, 2};     // pattern columns
constexpr Field GlyphColor{13, 1};
constexpr Field BreakCost{14, 1};
constexpr Field UseAspect{15, 1};
constexpr Field GlyphMinHeight{16, 2};
constexpr Field GlyphMinWidth{18, 2};
constexpr Field GlyphMaxHeight{20, 2};
constexpr Field GlyphMaxWidth{22, 2};
constexpr Field GlyphMinSpace{24, 2};
constexpr Field Threshold{26, 1};
constexpr Field Reserved{27, 1};
constexpr Field LevelCopy{28, 2};      // written equal to ThresholdLevel, never read
constexpr Field ThresholdLevel{30, 2};
constexpr Field GlyphCount{32, 4};     // signed
constexpr size_t Size = GlyphCount.End();
} // namespace header

// One glyph's record, in file order; its Size pattern bytes follow it.
namespace record {
constexpr Field Identifier{0, 2};
constexpr Field Group{2, 2};
constexpr Field Height{4, 2};
constexpr Field Width{6, 2};
constexpr Field Size{8, 4};            // pattern bytes after the record
constexpr Field YPos{12, 2};
constexpr Field Reservedw1{14, 2};
constexpr Field Reservedw2{16, 2};
constexpr Field Padding{18, 2};        // written as 0
constexpr Field Reserved{20, 4};
constexpr Field Aspect{24, 4};         // IEEE 754 single
constexpr size_t RecordSize = Aspect.End();
} // namespace record

// Each field starts where the one before it ends: the engine reads the
// header field by field in this order.
constexpr bool Contiguous(std::initializer_list<Field> Fields)
{
    size_t At = 0;
    for (const Field& F : Fields) {
        if (F.At != At)
            return false;
        At = F.End();
    }
    return true;
}
static_assert(Contiguous({header::Magic, header::Version, header::MatchMethod, header::GlyphHeight,
                          header::GlyphWidth, header::GlyphColor, header::BreakCost, header::UseAspect,
                          header::GlyphMinHeight, header::GlyphMinWidth, header::GlyphMaxHeight,
                          header::GlyphMaxWidth, header::GlyphMinSpace, header::Threshold, header::Reserved,
                          header::LevelCopy, header::ThresholdLevel, header::GlyphCount}));
static_assert(Contiguous({record::Identifier, record::Group, record::Height, record::Width, record::Size,
                          record::YPos, record::Reservedw1, record::Reservedw2, record::Padding, record::Reserved,
                          record::Aspect}));

} // namespace jex::libfile
