// ALTO 4 XML: a Page per page read, a TextBlock per paragraph (ALTO has no
// paragraph level; a ComposedBlock holds the paragraphs of one block), a
// TextLine per line, a String per word with SP between, in pixels. WC is the
// word's confidence from 0 to 1.
#include "PageWriters.h"
#include "TextEscapes.h"

namespace jex::reader {

namespace {

// A Box is inclusive on all sides, so the sizes come from Width() and Height(), which add one: a
// box from (10, 20) to (19, 24) gives HPOS 10, VPOS 20, WIDTH 10 and HEIGHT 5.
std::string Position(const Box& R)
{
    return "HPOS=\"" + std::to_string(R.Left) + "\" VPOS=\"" + std::to_string(R.Top) + "\" WIDTH=\"" +
           std::to_string(R.Width()) + "\" HEIGHT=\"" + std::to_string(R.Height()) + "\"";
}

// The title is the only state and the writing methods are const, so Write depends on nothing but
// its arguments and pages can be written in any order.
class AltoWriter final : public PageWriter {
public:
    explicit AltoWriter(std::string Title) : FTitle(std::move(Title)) {}

    // Leaves the alto and Layout elements open for the pages; End closes them, so the XML is well
    // formed only with both around it.
    std::string Begin() const override
    {
        std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\"\n"
                          "      xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                          "      xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
                          "http://www.loc.gov/alto/v4/alto-4-2.xsd\">\n"
                          "  <Description>\n"
                          "    <MeasurementUnit>pixel</MeasurementUnit>\n";
        if (!FTitle.empty())
            Out += "    <sourceImageInformation>\n      <fileName>" + XmlText(FTitle) +
                   "</fileName>\n    </sourceImageInformation>\n";
        // JEX_VERSION is joined to its neighbours by literal concatenation, so it must be defined
        // as a quoted string.
        return Out + "    <Processing ID=\"OCR_0\">\n"
                     "      <processingSoftware>\n"
                     "        <softwareName>jexocr</softwareName>\n"
                     "        <softwareVersion>" JEX_VERSION "</softwareVersion>\n"
                     "      </processingSoftware>\n"
                     "    </Processing>\n"
                     "  </Description>\n"
                     "  <Layout>\n";
    }

    std::string Write(const Page& P, const PageSource& Source) const override
    {
        const std::string N = std::to_string(Source.Number);
        // PrintSpace covers the whole page: as a Box is inclusive, an 800 by 600 page needs the
        // corner (799, 599) to come out as WIDTH 800 and HEIGHT 600.
        std::string Out = "    <Page ID=\"page_" + N + "\" PHYSICAL_IMG_NR=\"" + N + "\" WIDTH=\"" +
                          std::to_string(P.Width) + "\" HEIGHT=\"" + std::to_string(P.Height) + "\">\n" +
                          "      <PrintSpace " + Position(Box{0, 0, P.Width - 1, P.Height - 1}) + ">\n";
        // The counters run through the whole page instead of starting again in each parent, and N
        // is part of each ID, so IDs stay unique in the document as long as each page has its own
        // Source.Number. They go up only after the empty check, so a skipped element leaves no gap
        // in the numbers.
        int Blocks = 0, Paragraphs = 0, Lines = 0, Words = 0;
        for (const Block& B : P.Blocks) {
            if (IsEmpty(B.Rect))
                continue;
            Out += "        <ComposedBlock ID=\"cblock_" + N + "_" + std::to_string(++Blocks) + "\" " +
                   Position(B.Rect) + ">\n";
            for (const Paragraph& Par : B.Paragraphs) {
                if (IsEmpty(Par.Rect))
                    continue;
                Out += "          <TextBlock ID=\"block_" + N + "_" + std::to_string(++Paragraphs) + "\" " +
                       Position(Par.Rect) + ">\n";
                for (const Line& L : Par.Lines) {
                    if (IsEmpty(L.Rect))
                        continue;
                    Out += "            <TextLine ID=\"line_" + N + "_" + std::to_string(++Lines) + "\" " +
                           Position(L.Rect) + ">\n";
                    for (size_t W = 0; W < L.Words.size(); ++W) {
                        const Word& Wd = L.Words[W];
                        // The space is what lies between two inclusive boxes: a word ending at
                        // column 19 and the next starting at 25 leave columns 20 to 24, so HPOS is
                        // 20 and WIDTH is 25 - 19 - 1 = 5. Words that touch or overlap give 0, not
                        // a negative width.
                        if (W > 0) {
                            const Word& Before = L.Words[W - 1];
                            Out += "              <SP WIDTH=\"" +
                                   std::to_string(std::max(0, Wd.Rect.Left - Before.Rect.Right - 1)) + "\" VPOS=\"" +
                                   std::to_string(L.Rect.Top) + "\" HPOS=\"" + std::to_string(Before.Rect.Right + 1) +
                                   "\"/>\n";
                        }
                        // Confidence runs from 0 to 100 but WC from 0 to 1, so 87.5 is written as
                        // 0.8750.
                        Out += "              <String ID=\"string_" + N + "_" + std::to_string(++Words) + "\" " +
                               Position(Wd.Rect) + " WC=\"" + FormatNumber(Wd.Confidence / 100.0, "%.4f") +
                               "\" CONTENT=\"" + XmlText(Wd.Text) + "\"/>\n";
                    }
                    Out += "            </TextLine>\n";
                }
                Out += "          </TextBlock>\n";
            }
            Out += "        </ComposedBlock>\n";
        }
        return Out + "      </PrintSpace>\n    </Page>\n";
    }

    std::string End() const override { return "  </Layout>\n</alto>\n"; }

private:
    std::string FTitle;
};

} // namespace

std::unique_ptr<PageWriter> MakeAltoWriter(const std::string& Title)
{
    return std::make_unique<AltoWriter>(Title);
}

} // namespace jex::reader
