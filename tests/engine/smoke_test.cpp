/*
 * Constructs a default TjexOCR and expects its glyph height to be 8.
 */
#include "jexOCR.h"
#include <gtest/gtest.h>
TEST(Smoke, Creates) { jex::TjexOCR ocr; EXPECT_EQ(ocr.GlyphHeight(), 8); }
