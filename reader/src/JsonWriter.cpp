// JSON lines: one object per page, on one line, with the lines, their words
// (box, text, confidence) and their glyphs (box, character, match error).
#include "PageWriters.h"
#include "TextEscapes.h"

#include <algorithm>

namespace jex::reader {

namespace {

// An empty box is written as null instead of an object, so whoever parses the output must accept
// both forms wherever a rect stands.
std::string JsonBox(const Box& R)
{
    if (IsEmpty(R))
        return "null";
    return "{\"left\":" + std::to_string(R.Left) + ",\"top\":" + std::to_string(R.Top) +
           ",\"width\":" + std::to_string(R.Width()) + ",\"height\":" + std::to_string(R.Height()) + "}";
}

// Works on its own copy, so the page's text keeps its trailing spaces. Only the space character is
// removed, and a text of nothing but spaces becomes the empty string.
std::string TrimmedRight(std::string S)
{
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    return S;
}

std::string FontObject(const FontInfo& F)
{
    std::string Sizes;
    // The comma depends on what has been gathered so far: sizes 12 and 14 give "12,14", and no
    // sizes leave an empty array.
    for (const int S : F.Sizes)
        Sizes += (Sizes.empty() ? "" : ",") + std::to_string(S);
    return "{\"family\":" + JsonString(F.Family) + ",\"sizes\":[" + Sizes +
           "],\"confidence\":" + FormatNumber(F.Confidence, "%.3f") + "}";
}

// The font set's library the page was read with, when it was, and each
// block's where its regions were read with libraries of their own.
std::string FontField(const Page& P)
{
    // The result carries its own leading comma and no trailing one, so Write can splice it in
    // after the threshold whether it is empty or not.
    if (!P.Font)
        return {};
    std::string Out = ",\"font\":" + FontObject(*P.Font);
    if (std::none_of(P.Blocks.begin(), P.Blocks.end(), [](const Block& B) { return B.Font.has_value(); }))
        return Out;
    Out += ",\"blocks\":[";
    for (size_t I = 0; I < P.Blocks.size(); ++I)
        Out += (I ? "," : "") + std::string("{\"rect\":") + JsonBox(P.Blocks[I].Rect) + ",\"font\":" +
               (P.Blocks[I].Font ? FontObject(*P.Blocks[I].Font) : std::string("null")) + "}";
    return Out + "]";
}

class JsonWriter final : public PageWriter {
public:
    std::string Write(const Page& P, const PageSource& Source) const override
    {
        std::string Out = "{\"file\":" + JsonString(Source.File) + ",\"page\":" + std::to_string(Source.FilePage) +
                          ",\"width\":" + std::to_string(P.Width) + ",\"height\":" + std::to_string(P.Height) +
                          ",\"threshold\":" + (P.Threshold ? std::to_string(*P.Threshold) : std::string("null")) +
                          FontField(P) + ",\"lines\":[";
        bool FirstLine = true;
        for (const Line* L : P.Lines()) {
            Out += FirstLine ? "" : ",";
            FirstLine = false;
            Out += "{\"rect\":" + JsonBox(L->Rect) + ",\"text\":" + JsonString(TrimmedRight(L->Text)) + ",\"words\":[";
            // The glyphs are gathered while the words are written, because their array follows the
            // words array. It is one flat list for the line, so the comma test runs on across
            // words.
            std::string Glyphs;
            for (size_t W = 0; W < L->Words.size(); ++W) {
                const Word& Wd = L->Words[W];
                Out += (W ? "," : "") + std::string("{\"rect\":") + JsonBox(Wd.Rect) + ",\"text\":" +
                       JsonString(Wd.Text) + ",\"conf\":" + FormatNumber(Wd.Confidence, "%.2f") + "}";
                for (const Glyph& G : Wd.Glyphs) {
                    Glyphs += Glyphs.empty() ? "" : ",";
                    Glyphs += "{\"rect\":" + JsonBox(G.Rect) + ",\"char\":" +
                              (G.Text.empty() ? std::string("null") : JsonString(G.Text)) +
                              ",\"error\":" + FormatNumber(G.Error, "%.6g") + "}";
                }
            }
            Out += "],\"glyphs\":[" + Glyphs + "]}";
        }
        // The newline ends the record. Each page must stay on one line, so no part written above
        // may add a raw line break.
        return Out + "]}\n";
    }
};

} // namespace

std::unique_ptr<PageWriter> MakeJsonWriter()
{
    return std::make_unique<JsonWriter>();
}

} // namespace jex::reader
