// The output formats as documents: hOCR valid against the XHTML DTD that
// Debian ships, ALTO well formed with the page tree in its elements, both
// agreeing with the TSV's words; and escapes that keep every document valid
// whatever bytes a file name holds.
#include "TextEscapes.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using jex::tooltest::RunTool;

// The source root is a compile-time definition, so the example pages are found whatever directory
// the tests run from.
const std::string Source = JEX_SOURCE_DIR;

// Lets a unique_ptr own a libxml2 tree, so a fatal assertion that returns early from a test still
// frees the document.
struct XmlDocFree {
    void operator()(xmlDoc* D) const { xmlFreeDoc(D); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses without the network; with Validate the DTD comes from the system's catalog.
XmlDoc Parse(const std::string& Text, bool Validate)
{
    // With XML_PARSE_NONET a DTD missing from the local catalog fails validation instead of being
    // downloaded. Without Validate no DTD is loaded and only well-formedness counts.
    const int Flags = XML_PARSE_NONET | (Validate ? XML_PARSE_DTDVALID | XML_PARSE_DTDLOAD : 0);
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    XmlDoc Doc(xmlCtxtReadMemory(Ctxt, Text.data(), int(Text.size()), "doc.xml", "UTF-8", Flags));
    // The verdict lives in the parser context, not in the document, so it has to be read before
    // the context is freed. The document does not belong to the context and outlives it.
    const bool Valid = Ctxt->valid != 0;
    xmlFreeParserCtxt(Ctxt);
    // A non-fatal failure: the tree is still returned so that the caller's other checks run. Text
    // that is not well formed gives a null document, which callers test for themselves.
    if (Validate && !Valid)
        ADD_FAILURE() << "not valid against its DTD:\n" << Text;
    return Doc;
}

// The strings XPath gives, each node's content or attribute value.
std::vector<std::string> Select(xmlDoc* Doc, const std::string& Path, const char* Prefix = nullptr,
                                const char* Uri = nullptr)
{
    std::vector<std::string> Out;
    xmlXPathContextPtr Ctx = xmlXPathNewContext(Doc);
    // XPath 1.0 ignores a document's default namespace, so elements in one match only through a
    // prefix bound here. Attributes without a prefix are in no namespace, which is why "//@id"
    // needs none.
    if (Prefix)
        xmlXPathRegisterNs(Ctx, BAD_CAST Prefix, BAD_CAST Uri);
    xmlXPathObjectPtr R = xmlXPathEvalExpression(BAD_CAST Path.c_str(), Ctx);
    // A bad expression gives a null object and an empty match may give a null node set; both end
    // as an empty vector.
    if (R && R->nodesetval)
        for (int I = 0; I < R->nodesetval->nodeNr; ++I) {
            // The content is a copy that the caller frees. A null one still adds an empty string,
            // so the result keeps one entry per node.
            xmlChar* C = xmlNodeGetContent(R->nodesetval->nodeTab[I]);
            Out.emplace_back(C ? reinterpret_cast<const char*>(C) : "");
            xmlFree(C);
        }
    xmlXPathFreeObject(R);
    xmlXPathFreeContext(Ctx);
    return Out;
}

// Word boxes of the TSV as "left top right bottom" (right and bottom one
// past the last pixel, as hOCR has them) and the words.
void TsvWords(const std::string& Tsv, std::vector<std::string>& Boxes, std::vector<std::string>& Words)
{
    std::istringstream In(Tsv);
    for (std::string Row; std::getline(In, Row);) {
        std::vector<std::string> F;
        std::istringstream Fields(Row);
        for (std::string Field; std::getline(Fields, Field, '\t');)
            F.push_back(Field);
        // Keeps only word rows, those of level 5, and so drops the heading and the rows of pages,
        // blocks and lines. getline yields no field after a final tab, so a row with empty text
        // has 11 fields and is skipped too.
        if (F.size() != 12 || F[0] != "5")
            continue;
        // The TSV gives width and height: left 10 and width 8 become right 18.
        const int L = std::stoi(F[6]), T = std::stoi(F[7]), W = std::stoi(F[8]), H = std::stoi(F[9]);
        Boxes.push_back(std::to_string(L) + " " + std::to_string(T) + " " + std::to_string(L + W) + " " +
                        std::to_string(T + H));
        Words.push_back(F[11]);
    }
}

// Both tests expect two pages from this list, and the file name test copies the second entry.
const std::vector<std::string> Examples = {Source + "/examples/paragraph.png", Source + "/examples/hello.png"};

TEST(Writers, HocrIsValidXhtmlAndHoldsTheTsvWords)
{
    // Both formats read the same files in the same order, so words and boxes can be compared index
    // by index.
    std::vector<std::string> Args{"read", "-f", "hocr"}, TsvArgs{"read", "-f", "tsv"};
    Args.insert(Args.end(), Examples.begin(), Examples.end());
    TsvArgs.insert(TsvArgs.end(), Examples.begin(), Examples.end());
    const auto Hocr = RunTool(Args), Tsv = RunTool(TsvArgs);
    ASSERT_EQ(Hocr.Status, 0) << Hocr.Err;
    const XmlDoc Doc = Parse(Hocr.Out, true);
    ASSERT_TRUE(Doc);
    const char* X = "x";
    const char* Ns = "http://www.w3.org/1999/xhtml";
    EXPECT_EQ(Select(Doc.get(), "//x:div[@class='ocr_page']", X, Ns).size(), 2u);
    // Every word sits in a line, in a paragraph, in a block, in a page.
    const auto Nested = Select(Doc.get(),
                               "//x:div[@class='ocr_page']/x:div[@class='ocr_carea']/x:p[@class='ocr_par']"
                               "/x:span[@class='ocr_line']/x:span[@class='ocrx_word']",
                               X, Ns);
    std::vector<std::string> Boxes, Words;
    TsvWords(Tsv.Out, Boxes, Words);
    // The path has child steps only, so a word outside this nesting is missing from Nested and the
    // lists differ.
    EXPECT_EQ(Nested, Words);
    std::vector<std::string> Titles;
    // In "bbox 10 0 18 12; x_wconf 90" the semicolon is at 15, so 10 characters from position 5
    // are taken: "10 0 18 12".
    for (const auto& T : Select(Doc.get(), "//x:span[@class='ocrx_word']/@title", X, Ns))
        Titles.push_back(T.substr(5, T.find(';') - 5)); // "bbox L T R B; x_wconf N"
    EXPECT_EQ(Titles, Boxes);
    // Both pages share one document, so ids must differ across pages as well as within one.
    const auto Ids = Select(Doc.get(), "//@id");
    EXPECT_EQ(std::set<std::string>(Ids.begin(), Ids.end()).size(), Ids.size()) << "ids repeat";
}

TEST(Writers, AltoHoldsPagesLinesAndWordsWithTheirBoxes)
{
    std::vector<std::string> Args{"read", "-f", "alto"}, TsvArgs{"read", "-f", "tsv"};
    Args.insert(Args.end(), Examples.begin(), Examples.end());
    TsvArgs.insert(TsvArgs.end(), Examples.begin(), Examples.end());
    const auto Alto = RunTool(Args), Tsv = RunTool(TsvArgs);
    ASSERT_EQ(Alto.Status, 0) << Alto.Err;
    const XmlDoc Doc = Parse(Alto.Out, false);
    ASSERT_TRUE(Doc);
    const char* A = "a";
    const char* Ns = "http://www.loc.gov/standards/alto/ns-v4#";
    EXPECT_EQ(Select(Doc.get(), "/a:alto/a:Description/a:MeasurementUnit", A, Ns),
              std::vector<std::string>{"pixel"});
    EXPECT_EQ(Select(Doc.get(), "/a:alto/a:Layout/a:Page", A, Ns).size(), 2u);
    std::vector<std::string> Boxes, Words;
    TsvWords(Tsv.Out, Boxes, Words);
    const std::string Strings = "/a:alto/a:Layout/a:Page/a:PrintSpace/a:ComposedBlock/a:TextBlock/a:TextLine/a:String";
    // The parser has already resolved entities in the attribute, so it compares directly with the
    // TSV's plain text.
    EXPECT_EQ(Select(Doc.get(), Strings + "/@CONTENT", A, Ns), Words);
    const auto L = Select(Doc.get(), Strings + "/@HPOS", A, Ns), T = Select(Doc.get(), Strings + "/@VPOS", A, Ns),
               W = Select(Doc.get(), Strings + "/@WIDTH", A, Ns), H = Select(Doc.get(), Strings + "/@HEIGHT", A, Ns);
    // Fatal, because the loop below indexes by the number of boxes.
    ASSERT_EQ(L.size(), Boxes.size());
    for (size_t I = 0; I < Boxes.size(); ++I)
        EXPECT_EQ(L[I] + " " + T[I] + " " + std::to_string(std::stoi(L[I]) + std::stoi(W[I])) + " " +
                      std::to_string(std::stoi(T[I]) + std::stoi(H[I])),
                  Boxes[I]);
    // ALTO's word confidence is a fraction from 0 to 1, not a percentage.
    for (const auto& Wc : Select(Doc.get(), Strings + "/@WC", A, Ns)) {
        EXPECT_GE(std::stod(Wc), 0.0);
        EXPECT_LE(std::stod(Wc), 1.0);
    }
}

TEST(Writers, EscapesKeepDocumentsValid)
{
    using jex::reader::JsonString;
    using jex::reader::XmlText;
    // U+FFFD, the replacement character, in UTF-8.
    const std::string Fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    // The byte FF occurs nowhere in UTF-8, so it alone is replaced and the letters around it stay.
    EXPECT_EQ(JsonString("bad\xFFname"), "\"bad" + Fffd + "name\"");
    EXPECT_EQ(JsonString("\xC3"), "\"" + Fffd + "\""); // a sequence cut short
    EXPECT_EQ(XmlText("<a & 'b'>\""), "&lt;a &amp; &apos;b&apos;&gt;&quot;");
    // XML 1.0 forbids U+0001 even as a character reference, so it can only be replaced; a tab is
    // allowed.
    EXPECT_EQ(XmlText("x\x01y\tz"), "x" + Fffd + "y\tz");
    EXPECT_EQ(XmlText("\xFF"), Fffd);
}

TEST(Writers, FileNamesThatAreNotUtf8StayValidInJsonAndXml)
{
    jex::tooltest::TempDir Dir;
    // One name holds both hazards: a byte that is not UTF-8 and the characters XML must escape.
    const std::string Odd = Dir.File("odd\xFF<&>.png");
    std::filesystem::copy_file(Examples[1], Odd);
    const auto Json = RunTool({"read", "-f", "json", Odd});
    ASSERT_EQ(Json.Status, 0) << Json.Err;
    // JSON leaves the markup characters as they are; only the bad byte changes.
    EXPECT_NE(Json.Out.find("odd\xEF\xBF\xBD<&>.png"), std::string::npos) << Json.Out;
    EXPECT_EQ(Json.Out.find('\xFF'), std::string::npos);
    for (const std::string Format : {"hocr", "alto"}) {
        const auto Xml = RunTool({"read", "-f", Format, Odd});
        ASSERT_EQ(Xml.Status, 0) << Xml.Err;
        // An unescaped "<" or "&" from the name would make the parse return null.
        EXPECT_TRUE(Parse(Xml.Out, false)) << Format;
        EXPECT_EQ(Xml.Out.find('\xFF'), std::string::npos) << Format;
    }
}

} // namespace
