// A logistic model of the chance that a word is read right. The constants
// were fitted on the accuracy benchmark's tuning set (plain Chromium and
// ImageMagick pages read with `jexocr font` libraries), each word counted
// right when it aligns to an equal word of the page's text; the report set's
// reliability table is in the README. Refit them with
//     bench/accuracy/calibrate --jexocr BUILD/tools/jexocr
// which prints them in this form. The fit holds every coefficient but the
// bias at 0 or below, so that more error or more glyphs never give more
// confidence. The mean error and the length came out with no weight of
// their own beside the largest error and the count of poor glyphs (which
// grows with the length); they stay in the model for a refit.
#include "WordConfidence.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

constexpr double Bias = 3.8295;
constexpr double MeanError = 0.0000;
constexpr double MaxError = -4.3660;
constexpr double PoorGlyphs = -1.3730;
constexpr double LogLength = 0.0000;

// Errors are shares from 0 to 1; anything else (a NaN too) counts as the worst.
double Bounded(double Error)
{
    return Error >= 0 ? std::min(Error, 1.0) : (Error < 0 ? 0.0 : 1.0);
}

} // namespace

void WordErrors::Add(double Error)
{
    Error = Bounded(Error);
    Sum += Error;
    Largest = std::max(Largest, Error);
    Poor += Error > PoorGlyphError;
    ++Count;
}

double WordConfidence(const WordErrors& E)
{
    if (E.Count == 0)
        return 0.0;
    const double Logit = Bias + MeanError * (E.Sum / double(E.Count)) + MaxError * E.Largest +
                         PoorGlyphs * double(E.Poor) + LogLength * std::log(double(E.Count));
    return 100.0 / (1.0 + std::exp(-Logit));
}

double GlyphConfidence(double Error)
{
    WordErrors E;
    E.Add(Error);
    return WordConfidence(E);
}

} // namespace jex::reader
