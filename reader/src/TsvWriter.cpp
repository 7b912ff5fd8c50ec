// Tesseract's TSV: a row per page, block, paragraph, line and word, numbered
// as Tesseract numbers them (blocks in the page, paragraphs in their block,
// lines in their paragraph, words in their line, each from 1). Lines without
// a glyph have no box and no row.
#include "PageWriters.h"

namespace jex::reader {

namespace {

// TSV text fields must not hold tabs or line breaks.
std::string TsvText(const std::string& Utf8)
{
    std::string Out;
    for (const char C : Utf8)
        Out += (C == '\t' || C == '\n' || C == '\r') ? ' ' : C;
    return Out;
}

std::string Row(int Level, int PageNumber, int B, int P, int L, int W, const Box& R, const std::string& Conf,
                const std::string& Text)
{
    return std::to_string(Level) + "\t" + std::to_string(PageNumber) + "\t" + std::to_string(B) + "\t" +
           std::to_string(P) + "\t" + std::to_string(L) + "\t" + std::to_string(W) + "\t" + std::to_string(R.Left) +
           "\t" + std::to_string(R.Top) + "\t" + std::to_string(R.Width()) + "\t" + std::to_string(R.Height()) +
           "\t" + Conf + "\t" + Text + "\n";
}

class TsvWriter final : public PageWriter {
public:
    std::string Begin() const override
    {
        return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
    }

    std::string Write(const Page& Pg, const PageSource& Source) const override
    {
        const int N = Source.Number;
        std::string Out = Row(1, N, 0, 0, 0, 0, Box{0, 0, Pg.Width - 1, Pg.Height - 1}, "-1", "");
        int BlockNumber = 0;
        for (const Block& B : Pg.Blocks) {
            if (IsEmpty(B.Rect))
                continue;
            Out += Row(2, N, ++BlockNumber, 0, 0, 0, B.Rect, "-1", "");
            int ParagraphNumber = 0;
            for (const Paragraph& P : B.Paragraphs) {
                if (IsEmpty(P.Rect))
                    continue;
                Out += Row(3, N, BlockNumber, ++ParagraphNumber, 0, 0, P.Rect, "-1", "");
                int LineNumber = 0;
                for (const Line& L : P.Lines) {
                    if (IsEmpty(L.Rect))
                        continue;
                    Out += Row(4, N, BlockNumber, ParagraphNumber, ++LineNumber, 0, L.Rect, "-1", "");
                    int WordNumber = 0;
                    for (const Word& W : L.Words)
                        Out += Row(5, N, BlockNumber, ParagraphNumber, LineNumber, ++WordNumber, W.Rect,
                                   FormatNumber(W.Confidence, "%.6f"), TsvText(W.Text));
                }
            }
        }
        return Out;
    }
};

} // namespace

std::unique_ptr<PageWriter> MakeTsvWriter()
{
    return std::make_unique<TsvWriter>();
}

} // namespace jex::reader
