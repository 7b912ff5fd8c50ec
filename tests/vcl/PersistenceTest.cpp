// Form descriptions written from and read into components: what is stored,
// in which order setters run, nested objects, fields, events, escapes.
#include "Probe.h"

#include "jexOCR.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"
#include "rtl/Resources.h"

#include <gtest/gtest.h>

using namespace vcltest;

namespace {

// Checks the text form of components in both directions: values set in code must come out as an
// exact description, and a description must bring back the same values, object tree, fields and
// event handlers. TProbe and TProbeForm supply the class tables that steer the writer and the
// reader, and TjexOCR puts a real component through the same path. Whole texts are compared, so
// property order and omitted defaults count as much as the values. Class tables and resources are
// shared by the whole process, so a test that registers a resource also removes it.
const char* const FontLines = "  Font.Charset = DEFAULT_CHARSET\n"
                              "  Font.Color = clWindowText\n"
                              "  Font.Height = -11\n"
                              "  Font.Name = 'Tahoma'\n"
                              "  Font.Style = []\n";

TEST(FormWriter, StoresOnlyWhatDiffersFromDefaultsAndNeverReadOnly)
{
    TProbe p;
    p.SetName("P");
    // Flag declares no default, so it is always stored; Font's parts are
    // always stored; Count, Text, Align, Styles are at their defaults and the
    // read-only ReadOnlyValue is never written.
    EXPECT_EQ(rtl::WriteComponentText(p), std::string("object P: TProbe\n  Flag = False\n") + FontLines + "end\n");

    p.SetCount(-5);
    // The apostrophe is doubled inside the quotes, while é (233) and the line feed (10) leave them
    // and become #233#10.
    p.SetText(u"It's caf\u00e9\n");
    p.SetAlign(vcl::alTop);
    // Bit i stands for the i-th name in the property's list, so 0b101 sets bits 0 and 2 and is
    // written as [fsBold, fsUnderline], without fsItalic.
    p.SetStyles(0b101);
    p.Font().SetName(u"Arial");
    // Lines follow the order of declaration in TProbe::Register, which is why Flag stands between
    // Text and Align though no setter touched it. OnPing has no handler and gets no line.
    EXPECT_EQ(rtl::WriteComponentText(p), "object P: TProbe\n"
                                          "  Count = -5\n"
                                          "  Text = 'It''s caf'#233#10\n"
                                          "  Flag = False\n"
                                          "  Align = alTop\n"
                                          "  Styles = [fsBold, fsUnderline]\n"
                                          "  Font.Charset = DEFAULT_CHARSET\n"
                                          "  Font.Color = clWindowText\n"
                                          "  Font.Height = -11\n"
                                          "  Font.Name = 'Arial'\n"
                                          "  Font.Style = []\n"
                                          "end\n");
}

TEST(FormWriter, StringLiterals)
{
    // Quoted runs and #codes follow each other with no separator, and empty text still gives a
    // pair of quotes. Codes are UTF-16 units in decimal: U+1F600 less 0x10000 is 0xF600, whose
    // upper ten bits give 0xD83D (55357) and lower ten 0xDE00 (56832).
    struct Case {
        std::u16string In;
        const char* Out;
    } cases[] = {
        {u"", "''"},
        {u"plain", "'plain'"},
        {u"'", "''''"},
        {u"a\tb", "'a'#9'b'"},
        {u"\u00e9t\u00e9", "#233't'#233"},
        {u"\U0001F600", "#55357#56832"}, // a surrogate pair, one unit each
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::QuoteFormString(c.In), c.Out);
}

TEST(FormReader, SetsPropertiesInStoredOrderThroughSetters)
{
    TProbe p;
    // Styles comes first here although TProbe declares it after the other three, so declaration
    // order and text order can be told apart. Text also covers a value continued on the next line
    // with a plus sign.
    rtl::ReadComponentText("object Q: TProbe\n"
                           "  Styles = [fsItalic]\n"
                           "  Count = 7\n"
                           "  Text = 'x'#10'y' +\n"
                           "    ' and more'\n"
                           "  Align = alBottom\n"
                           "end\n",
                           p);
    // The log has the order of the text, not that of the class table, and properties the text
    // leaves out, such as Flag, get no setter call.
    EXPECT_EQ(p.Log, (std::vector<std::string>{"Styles", "Count", "Text", "Align"}));
    EXPECT_EQ(p.Name(), "Q");
    EXPECT_EQ(p.Count(), 7);
    EXPECT_EQ(p.Text(), u"x\ny and more");
    EXPECT_EQ(p.Align(), vcl::alBottom);
    // fsItalic is the second name of the set, so only bit 1 is on.
    EXPECT_EQ(p.Styles(), 0b010);
}

TEST(FormReader, RoundTripKeepsEveryValue)
{
    TProbe a;
    a.SetName("A");
    // The largest 32-bit int, to show that the upper end survives being written and parsed.
    a.SetCount(2147483647);
    // Mixes what the literal syntax must keep apart: units written as codes, quotes that get
    // doubled, a surrogate pair, and a # inside quotes that must stay text and not start a code.
    a.SetText(u"\u4e2d\u6587 'quoted' \U0001F600 #hash");
    a.SetFlag(true);
    a.SetStyles(0b111);
    a.Font().SetHeight(-16);
    a.Font().SetColor(vcl::clNavy);
    a.Font().SetStyle(vcl::FontStyle(vcl::fsBold));
    std::string text = rtl::WriteComponentText(a);

    TProbe b;
    rtl::ReadComponentText(text, b);
    EXPECT_EQ(b.Count(), a.Count());
    EXPECT_EQ(b.Text(), a.Text());
    EXPECT_TRUE(b.Flag());
    EXPECT_EQ(b.Styles(), a.Styles());
    EXPECT_TRUE(b.Font().SameAs(a.Font()));
    // A second write covers what the checks above leave out, including the name: b was never named
    // in code, so its header matches only if the reader took "A" from the text.
    EXPECT_EQ(rtl::WriteComponentText(b), text);
}

// Must stay exactly as the writer would produce it, in property order, indentation and omitted
// defaults, because the test below compares its own output with this text. Object names match the
// fields, and handler names the methods, that TProbeForm registers. Panel has no Font lines, so
// its font has to come from the form, while Title turns ParentFont off and stores its own.
const char* const ProbeFormText = "object ProbeForm: TProbeForm\n"
                                  "  Left = 10\n"
                                  "  Top = 20\n"
                                  "  BorderStyle = bsDialog\n"
                                  "  Caption = 'Probe'\n"
                                  "  ClientHeight = 120\n"
                                  "  ClientWidth = 200\n"
                                  "  Font.Charset = ANSI_CHARSET\n"
                                  "  Font.Color = clBlack\n"
                                  "  Font.Height = -11\n"
                                  "  Font.Name = 'Arial'\n"
                                  "  Font.Style = []\n"
                                  "  Position = poScreenCenter\n"
                                  "  OnCreate = FormCreate\n"
                                  "  OnDestroy = FormDestroy\n"
                                  "  OnShow = FormShow\n"
                                  "  PixelsPerInch = 96\n"
                                  "  TextHeight = 14\n"
                                  "  object Probe: TProbe\n"
                                  "    Count = 3\n"
                                  "    Flag = True\n"
                                  "    Font.Charset = DEFAULT_CHARSET\n"
                                  "    Font.Color = clWindowText\n"
                                  "    Font.Height = -11\n"
                                  "    Font.Name = 'Tahoma'\n"
                                  "    Font.Style = []\n"
                                  "    OnPing = Pinged\n"
                                  "  end\n"
                                  "  object Panel: TPanel\n"
                                  "    Left = 8\n"
                                  "    Top = 8\n"
                                  "    Width = 184\n"
                                  "    Height = 60\n"
                                  "    BevelInner = bvRaised\n"
                                  "    BevelOuter = bvLowered\n"
                                  "    Color = clWhite\n"
                                  "    TabOrder = 0\n"
                                  "    object Title: TLabel\n"
                                  "      Left = 4\n"
                                  "      Top = 4\n"
                                  "      Width = 100\n"
                                  "      Height = 20\n"
                                  "      AutoSize = False\n"
                                  "      Caption = 'Hello'\n"
                                  "      Font.Charset = ANSI_CHARSET\n"
                                  "      Font.Color = clNavy\n"
                                  "      Font.Height = -16\n"
                                  "      Font.Name = 'Arial'\n"
                                  "      Font.Style = [fsBold]\n"
                                  "      ParentFont = False\n"
                                  "      IsControl = True\n"
                                  "    end\n"
                                  "  end\n"
                                  "  object OkButton: TButton\n"
                                  "    Left = 60\n"
                                  "    Top = 80\n"
                                  "    Width = 75\n"
                                  "    Height = 25\n"
                                  "    Cancel = True\n"
                                  "    Caption = '&Ok'\n"
                                  "    Default = True\n"
                                  "    ModalResult = 1\n"
                                  "    TabOrder = 1\n"
                                  "    OnClick = OkClick\n"
                                  "  end\n"
                                  "end\n";

TEST(FormReader, NestedObjectsFieldsAndEvents)
{
    // CreateForm looks the description up under the class name in capitals, so this has to come
    // first.
    rtl::Resources::Register("TPROBEFORM", rtl::RT_RCDATA, std::string_view(ProbeFormText));
    vcl::UseHeadlessDriver();
    // Declared outside the block because the form still writes to it while being destroyed.
    std::vector<std::string> destroyed;
    {
        auto form = vcl::CreateForm<TProbeForm>();
        // Calls goes away with the form, so the OnDestroy call can be seen afterwards only through
        // this outside list.
        form->DestroyLog = &destroyed;
        // The reader fills these fields by matching object names. ASSERT leaves the test on a null
        // one, before the lines below use it.
        ASSERT_NE(form->Panel, nullptr);
        ASSERT_NE(form->Title, nullptr);
        ASSERT_NE(form->OkButton, nullptr);
        ASSERT_NE(form->Probe, nullptr);
        EXPECT_EQ(form->Name(), "ProbeForm");
        // Everything read is owned by the root; controls sit where they were nested.
        EXPECT_EQ(form->Title->Owner(), form.get());
        // Owner and parent differ for a nested control: Title belongs to the form but sits in
        // Panel.
        EXPECT_EQ(form->Title->Parent(), form->Panel);
        EXPECT_EQ(form->OkButton->Parent(), form.get());
        EXPECT_EQ(form->Probe->Owner(), form.get());
        // Lookup by name ignores case: "title" finds Title.
        EXPECT_EQ(form->FindComponent("title"), form->Title);
        EXPECT_EQ(form->ClientWidth(), 200);
        EXPECT_EQ(form->ClientHeight(), 120);
        EXPECT_EQ(form->Title->Font().Height(), -16);
        EXPECT_FALSE(form->Title->ParentFont());
        EXPECT_EQ(form->Panel->Font().Name(), u"Arial"); // taken from the form
        // Creating the form fires OnCreate only; OnShow is bound too, but the form is never shown.
        EXPECT_EQ(form->Calls, (std::vector<std::string>{"FormCreate"}));

        form->OkButton->Click();
        form->Probe->Ping();
        EXPECT_EQ(form->Calls, (std::vector<std::string>{"FormCreate", "OkClick(OkButton)", "Pinged"}));
        // The button's ModalResult = 1 reached the form through Click. It is not part of the
        // form's description, so the text written next is still the original one.
        EXPECT_EQ(form->ModalResult(), vcl::mrOk);

        // Written back, the same description comes out.
        EXPECT_EQ(rtl::WriteComponentText(*form), ProbeFormText);
    }
    // The form is gone here, and its OnDestroy handler ran exactly once.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"FormDestroy"}));
    rtl::Resources::Unregister("TPROBEFORM", rtl::RT_RCDATA);
}

TEST(FormReader, FormWithoutItsResourceFails)
{
    // Makes sure the entry is absent whichever tests ran before, even if the one above left early
    // through an ASSERT.
    rtl::Resources::Unregister("TPROBEFORM", rtl::RT_RCDATA);
    EXPECT_THROW(vcl::CreateForm<TProbeForm>(), rtl::EResNotFound);
}

TEST(FormReader, CreatesTheRootFromTheRegistry)
{
    TProbe::Register(); // as a constructor would; this test builds none first
    // No instance is passed in: the class is found by the name in the header line, which works
    // only for a class that is registered.
    auto c = rtl::CreateComponentFromText("object Lone: TProbe\n  Count = 9\nend\n");
    auto* p = dynamic_cast<TProbe*>(c.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Count(), 9);
    EXPECT_EQ(p->Name(), "Lone");
}

TEST(FormReader, EventsNeedAMethodOfTheSameSignature)
{
    TProbeForm::Register();
    TProbeForm form;
    try {
        // Moved is a registered method, so the name is found, but it also takes a shift state and
        // two ints, while OnPing passes just the sender.
        rtl::ReadComponentText("object F: TProbeForm\n  object P: TProbe\n    OnPing = Moved\n  end\nend\n", form);
        FAIL() << "a method of another signature was bound";
    } catch (const rtl::EReadError& e) {
        // Lines count from 1 through the whole text, nested objects included: OnPing is on the
        // third.
        EXPECT_EQ(e.Line(), 3);
        EXPECT_NE(e.Reason().find("signature"), std::string::npos) << e.what();
    }
    try {
        rtl::ReadComponentText("object F: TProbeForm\n  OnShow = NoSuchMethod\nend\n", form);
        FAIL() << "an unknown method was bound";
    } catch (const rtl::EReadError& e) {
        EXPECT_EQ(e.Line(), 2);
        // Here the name itself is unknown, and the message has to quote it.
        EXPECT_NE(e.Reason().find("NoSuchMethod"), std::string::npos) << e.what();
    }
}

TEST(OcrProperties, DefaultComponentWritesNoProperty)
{
    // Every property that can be stored has a default here, so an untouched component is just its
    // header and end, unlike TProbe with its Flag.
    jex::TjexOCR ocr;
    ocr.SetName("OCR1");
    EXPECT_EQ(rtl::WriteComponentText(ocr), "object OCR1: TjexOCR\nend\n");

    // Read-only values, however they change, are never stored; changed
    // settings are, in declaration order.
    ocr.SetThresholdLevel(100);
    ocr.SetAddSpaces(true);
    ocr.SetGlyphHeight(10);
    ocr.SetMatchMethod(jex::OMM_ALLPIXELS);
    ocr.SetGlyphColor(jex::GC_WHITE_ON_BLACK);
    // ThresholdLevel was set first and is written last: the class table decides the order, not the
    // calls.
    const std::string text = "object OCR1: TjexOCR\n"
                             "  AddSpaces = True\n"
                             "  GlyphColor = GC_WHITE_ON_BLACK\n"
                             "  GlyphHeight = 10\n"
                             "  MatchMethod = OMM_ALLPIXELS\n"
                             "  ThresholdLevel = 100\n"
                             "end\n";
    EXPECT_EQ(rtl::WriteComponentText(ocr), text);

    jex::TjexOCR back;
    rtl::ReadComponentText(text, back);
    EXPECT_TRUE(back.AddSpaces());
    EXPECT_EQ(back.GlyphHeight(), 10);
    EXPECT_EQ(back.GlyphColor(), jex::GC_WHITE_ON_BLACK);
    EXPECT_EQ(back.MatchMethod(), jex::OMM_ALLPIXELS);
    EXPECT_EQ(back.ThresholdLevel(), 100);
}

TEST(OcrProperties, PropertyTableFollowsTheComponent)
{
    jex::TjexOCR ocr;
    const rtl::TClassInfo& info = rtl::GetClassInfo(ocr);
    std::vector<std::string> names;
    for (const auto& p : info.Properties)
        names.push_back(p.Name);
    // Pins order as well as names, because the writer follows this table: moving an entry changes
    // the text of stored components.
    EXPECT_EQ(names, (std::vector<std::string>{"AddSpaces", "CutLargeGlyphs", "Error", "GlyphColor", "GlyphHeight",
                                               "GlyphMaxHeight", "GlyphMaxWidth", "GlyphMinHeight", "GlyphMinWidth",
                                               "GlyphWidth", "MatchMethod", "MaxFoundHeight", "MaxFoundWidth",
                                               "ReplaceGlyph", "ThresholdMethod", "ThresholdLevel",
                                               "UseAspectRatio", "OnDuplicateGlyph"}));
    for (const char* ro : {"Error", "MaxFoundHeight", "MaxFoundWidth"})
        EXPECT_TRUE(info.FindProperty(ro)->ReadOnly()) << ro;

    // A setter keeps its own rule when called from a form: GlyphWidth 2 is ignored.
    struct Case {
        const char* Text;
        int Line;
        // A part of the expected message. For the unknown OMM_NONE it is a valid name, so the
        // message must say which values are accepted.
        const char* Reason;
    } cases[] = {
        {"object O: TjexOCR\n  Error = EC_OK\nend\n", 2, "read-only"},
        {"object O: TjexOCR\n  GlyphHeight = 70000\nend\n", 2, "out of range"},
        {"object O: TjexOCR\n  GlyphHeight = -1\nend\n", 2, "out of range"},
        {"object O: TjexOCR\n  MatchMethod = OMM_NONE\nend\n", 2, "OMM_ALLPIXELS"},
    };
    for (const auto& c : cases) {
        // A fresh component for each case, so nothing read before an error carries over.
        jex::TjexOCR o;
        try {
            rtl::ReadComponentText(c.Text, o);
            ADD_FAILURE() << c.Text;
        } catch (const rtl::EReadError& e) {
            EXPECT_EQ(e.Line(), c.Line) << c.Text;
            EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << e.what();
        }
    }
    jex::TjexOCR o;
    rtl::ReadComponentText("object O: TjexOCR\n  GlyphWidth = 2\nend\n", o);
    // Unlike the range errors above, a value the setter turns down raises nothing: the read
    // succeeds and the width stays at 6.
    EXPECT_EQ(o.GlyphWidth(), 6);
}

} // namespace
