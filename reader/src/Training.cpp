// Glyph walk, text splitting and word pairing for train.
#include "Training.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace jex::reader {

namespace {
bool IsBlank(char32_t C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\v' || C == '\f' || C == 0xA0;
}
} // namespace

std::vector<std::vector<std::u32string>> SplitTrainingText(const std::u32string& Text)
{
    std::vector<std::vector<std::u32string>> Lines;
    std::vector<std::u32string> Words;
    std::u32string Word;
    auto EndWord = [&] {
        if (!Word.empty())
            Words.push_back(std::move(Word));
        Word.clear();
    };
    for (size_t I = 0; I <= Text.size(); ++I) {
        const char32_t C = I < Text.size() ? Text[I] : U'\n';
        if (C == U'\n') {
            EndWord();
            if (!Words.empty())
                Lines.push_back(std::move(Words));
            Words.clear();
        } else if (IsBlank(C)) {
            EndWord();
        } else {
            Word += C;
        }
    }
    return Lines;
}

namespace {

using Group = std::pair<size_t, size_t>; // first glyph, glyph count

// The line's glyphs split into groups at every gap wider than Gap.
std::vector<Group> Groups(const std::vector<TRect>& Glyphs, int32_t Gap)
{
    std::vector<Group> Out;
    for (size_t I = 0; I < Glyphs.size(); ++I) {
        if (Out.empty() || Glyphs[I].Left - Glyphs[I - 1].Right > Gap)
            Out.push_back({I, 0});
        ++Out.back().second;
    }
    return Out;
}

int32_t GapAfter(const std::vector<TRect>& Glyphs, const Group& G)
{
    const size_t Last = G.first + G.second - 1;
    return Glyphs[Last + 1].Left - Glyphs[Last].Right;
}

struct Alignment {
    bool Found = false;
    bool Unique = false;
    size_t Trained = 0;                  // characters of words whose glyph count fits
    std::vector<std::ptrdiff_t> GroupOf; // per word: its group, or -1 (the word vanished)
};

// Pairs the groups with the words in order. A word may have vanished (a
// glyph the walk does not return) only where the gap between two groups is
// wide enough to have held it, never at either end of the line, where
// nothing shows it. The best pairing counts only when no other is as good.
Alignment Align(const std::vector<TRect>& Glyphs, const std::vector<Group>& G, const std::vector<std::u32string>& W,
                int32_t WideGap)
{
    const size_t N = G.size(), M = W.size();
    constexpr int64_t None = -1;
    // Best[i][j]: best score with i groups and j words used; Ways counts the
    // pairings that reach it, up to 2.
    std::vector<std::vector<int64_t>> Best(N + 1, std::vector<int64_t>(M + 1, None));
    std::vector<std::vector<int>> Ways(N + 1, std::vector<int>(M + 1, 0));
    Best[0][0] = 0;
    Ways[0][0] = 1;
    auto Offer = [&](size_t I, size_t J, int64_t Score, int Count) {
        if (Score > Best[I][J]) {
            Best[I][J] = Score;
            Ways[I][J] = Count;
        } else if (Score == Best[I][J]) {
            Ways[I][J] = std::min(2, Ways[I][J] + Count);
        }
    };
    for (size_t I = 0; I <= N; ++I)
        for (size_t J = 0; J <= M; ++J) {
            if (Best[I][J] == None)
                continue;
            if (I < N && J < M)
                Offer(I + 1, J + 1, Best[I][J] + (G[I].second == W[J].size() ? int64_t(W[J].size()) : 0),
                      Ways[I][J]);
            if (I > 0 && I < N && J < M && GapAfter(Glyphs, G[I - 1]) >= WideGap)
                Offer(I, J + 1, Best[I][J], Ways[I][J]);
        }
    Alignment A;
    if (Best[N][M] == None)
        return A;
    A.Found = true;
    A.Unique = Ways[N][M] == 1;
    A.Trained = size_t(Best[N][M]);
    A.GroupOf.assign(M, -1);
    size_t I = N, J = M;
    while (J > 0) {
        const bool CanPair = I > 0 && Best[I - 1][J - 1] != None &&
                             Best[I - 1][J - 1] + (G[I - 1].second == W[J - 1].size() ? int64_t(W[J - 1].size()) : 0) ==
                                 Best[I][J];
        if (CanPair) {
            A.GroupOf[J - 1] = std::ptrdiff_t(I - 1);
            --I;
        }
        --J;
    }
    return A;
}

} // namespace

std::vector<WordPairing> PairWords(const std::vector<std::vector<TRect>>& ImageLines,
                                   const std::vector<std::vector<std::u32string>>& TextLines)
{
    std::vector<WordPairing> Out;
    for (size_t L = 0; L < TextLines.size() && L < ImageLines.size(); ++L) {
        const auto& Glyphs = ImageLines[L];
        const auto& Words = TextLines[L];
        // The gap between words is not known beforehand. Each gap of the line
        // is tried as the widest gap inside a word; a split counts when the
        // gaps it breaks at are alike (the narrowest at least half the lower
        // median), so that the two strokes of a quote mark are not taken for
        // two words. The split that trains most characters wins, on a tie
        // the one whose word gaps stand clearest above the others.
        std::vector<int32_t> Gaps;
        for (size_t I = 1; I < Glyphs.size(); ++I)
            Gaps.push_back(Glyphs[I].Left - Glyphs[I - 1].Right);
        std::vector<int32_t> Thresholds{std::numeric_limits<int32_t>::max()};
        if (!Gaps.empty())
            Thresholds.push_back(*std::min_element(Gaps.begin(), Gaps.end()) - 1);
        Thresholds.insert(Thresholds.end(), Gaps.begin(), Gaps.end());
        std::sort(Thresholds.begin(), Thresholds.end());
        Thresholds.erase(std::unique(Thresholds.begin(), Thresholds.end()), Thresholds.end());

        Alignment Chosen;
        std::vector<Group> ChosenGroups;
        double ChosenClearance = -1;
        for (const int32_t T : Thresholds) {
            std::vector<int32_t> Breaks, Inside;
            for (const int32_t Gap : Gaps)
                (Gap > T ? Breaks : Inside).push_back(Gap);
            double Clearance = 0;
            int32_t WideGap = std::numeric_limits<int32_t>::max();
            if (!Breaks.empty()) {
                std::sort(Breaks.begin(), Breaks.end());
                // The lower median: the wide gaps of vanished words must not raise it.
                const int32_t Median = Breaks[(Breaks.size() - 1) / 2];
                if (2 * int64_t(Breaks.front()) < Median)
                    continue;
                // A gap that could have held a word besides the two gaps around it.
                WideGap = int32_t(std::min<int64_t>(std::numeric_limits<int32_t>::max(),
                                                    (int64_t(Breaks.front()) * 17 + 9) / 10));
                const int32_t MaxInside = Inside.empty() ? 0 : *std::max_element(Inside.begin(), Inside.end());
                Clearance = double(Breaks.front()) / double(std::max(MaxInside, 1));
            }
            const auto G = Groups(Glyphs, T);
            auto A = Align(Glyphs, G, Words, WideGap);
            if (!A.Found || !A.Unique)
                continue;
            if (A.Trained > Chosen.Trained || (A.Trained == Chosen.Trained && Clearance > ChosenClearance)) {
                Chosen = std::move(A);
                ChosenGroups = G;
                ChosenClearance = Clearance;
            }
        }
        for (size_t W = 0; W < Words.size(); ++W) {
            WordPairing P;
            P.Line = int(L) + 1;
            P.Word = int(W) + 1;
            P.Text = Words[W];
            P.LineAligned = Chosen.Found;
            if (Chosen.Found && Chosen.GroupOf[W] >= 0) {
                const auto [First, Count] = ChosenGroups[size_t(Chosen.GroupOf[W])];
                P.Glyphs.assign(Glyphs.begin() + std::ptrdiff_t(First), Glyphs.begin() + std::ptrdiff_t(First + Count));
            }
            Out.push_back(std::move(P));
        }
    }
    return Out;
}

std::vector<std::vector<TRect>> WalkGlyphs(TjexOCR& Ocr)
{
    std::vector<std::vector<TRect>> Lines;
    TRect R;
    for (int Code = Ocr.GetFirstGlyph(R); Code != 0; Code = Ocr.GetNextGlyph(R)) {
        if (Lines.empty() || Code == 2)
            Lines.emplace_back();
        Lines.back().push_back(R);
    }
    return Lines;
}

TjexGlyphGroup GroupOf(char32_t C)
{
    if (C >= '0' && C <= '9')
        return OGG_DIGITS;
    if (C >= 'A' && C <= 'Z')
        return OGG_UPPERCASE;
    if (C >= 'a' && C <= 'z')
        return OGG_LOWERCASE;
    if (C < 0x80)
        return OGG_SPECIAL;
    return OGG_ALL;
}

} // namespace jex::reader
