// hOCR: an XHTML document whose elements carry the page tree in their
// classes (ocr_page, ocr_carea, ocr_par, ocr_line, ocrx_word) and their boxes
// and confidences in their titles. Boxes are given as Tesseract gives them,
// the right and bottom edges one past the last pixel.
#include "PageWriters.h"
#include "TextEscapes.h"

namespace jex::reader {

namespace {

// The edges in a Box are inclusive, so both far edges gain one here: columns 10 to 19 come out as
// 10 and 20.
std::string BBox(const Box& R)
{
    return "bbox " + std::to_string(R.Left) + " " + std::to_string(R.Top) + " " + std::to_string(R.Right + 1) +
           " " + std::to_string(R.Bottom + 1);
}

// Holds nothing but the title, and the page counters are local to Write, so one writer can serve
// many pages. The output is well formed only as Begin, then Write for each page, then End, joined
// in that order.
class HocrWriter final : public PageWriter {
public:
    explicit HocrWriter(std::string Title) : FTitle(std::move(Title)) {}

    std::string Begin() const override
    {
        // JEX_VERSION is joined to its neighbours by the preprocessor's literal concatenation, so
        // it has to be a string literal.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
               "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
               " <head>\n"
               "  <title>" + XmlText(FTitle) + "</title>\n"
               "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
               "  <meta name=\"ocr-system\" content=\"jexocr " JEX_VERSION "\"/>\n"
               "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line ocrx_word\"/>\n"
               " </head>\n"
               " <body>\n";
    }

    std::string Write(const Page& P, const PageSource& Source) const override
    {
        // The page number goes into every id, because the counters below restart with each page
        // and ids must be unique in the whole document.
        const std::string N = std::to_string(Source.Number);
        // BBox adds one to each far edge, so the page's size goes in less one: 800 by 600 pixels
        // gives "bbox 0 0 800 600". The quotes round the file name are entities because the title
        // attribute is itself in double quotes. Source.Number counts from 1, ppageno from 0.
        std::string Out = "  <div class=\"ocr_page\" id=\"page_" + N + "\" title=\"image &quot;" +
                          XmlText(Source.File) + "&quot;; " + BBox(Box{0, 0, P.Width - 1, P.Height - 1}) +
                          "; ppageno " + std::to_string(Source.Number - 1) + "\">\n";
        // These run on through the page instead of restarting in each parent, so the ids need no
        // block or paragraph number.
        int Blocks = 0, Paragraphs = 0, Lines = 0, Words = 0;
        for (const Block& B : P.Blocks) {
            // An empty rectangle drops the block with everything in it, before the counter moves,
            // so the ids written stay consecutive.
            if (IsEmpty(B.Rect))
                continue;
            Out += "   <div class=\"ocr_carea\" id=\"block_" + N + "_" + std::to_string(++Blocks) + "\" title=\"" +
                   BBox(B.Rect) + "\">\n";
            for (const Paragraph& Par : B.Paragraphs) {
                if (IsEmpty(Par.Rect))
                    continue;
                Out += "    <p class=\"ocr_par\" id=\"par_" + N + "_" + std::to_string(++Paragraphs) + "\" title=\"" +
                       BBox(Par.Rect) + "\">\n";
                for (const Line& L : Par.Lines) {
                    if (IsEmpty(L.Rect))
                        continue;
                    Out += "     <span class=\"ocr_line\" id=\"line_" + N + "_" + std::to_string(++Lines) +
                           "\" title=\"" + BBox(L.Rect) + "\">";
                    // The space stands between the word spans, not inside them, so the line's
                    // plain text keeps its words apart. Words are written without the test for an
                    // empty rectangle.
                    for (size_t W = 0; W < L.Words.size(); ++W) {
                        const Word& Wd = L.Words[W];
                        // Adding 0.5 before the cast rounds a confidence that is not negative to
                        // the nearest whole number: 86.5 gives 87.
                        Out += std::string(W ? " " : "") + "<span class=\"ocrx_word\" id=\"word_" + N + "_" +
                               std::to_string(++Words) + "\" title=\"" + BBox(Wd.Rect) + "; x_wconf " +
                               std::to_string(int(Wd.Confidence + 0.5)) + "\">" + XmlText(Wd.Text) + "</span>";
                    }
                    Out += "</span>\n";
                }
                Out += "    </p>\n";
            }
            Out += "   </div>\n";
        }
        return Out + "  </div>\n";
    }

    std::string End() const override { return " </body>\n</html>\n"; }

private:
    std::string FTitle;
};

} // namespace

std::unique_ptr<PageWriter> MakeHocrWriter(const std::string& Title)
{
    return std::make_unique<HocrWriter>(Title);
}

} // namespace jex::reader
