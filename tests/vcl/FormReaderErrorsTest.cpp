// The form reader on malformed and hostile input: one clear EReadError with
// the line of the fault, never a crash or another kind of failure.
#include "Probe.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"

#include <gtest/gtest.h>

#include <random>

using namespace vcltest;

namespace {

// One row of the table: a text that must be refused, with the place and wording of the refusal.
// Name only labels failures.
struct ErrorCase {
    const char* Name;
    // Built from a string literal, so a row holding a zero byte would be cut short there.
    std::string Text;
    int Line;
    const char* Reason; // part of the reason
};

TEST(FormReaderErrors, MalformedInputNamesLineAndReason)
{
    TProbeForm::Register();
    // Several rows sit just past a limit: 2147483648 is one above the largest 32-bit integer, and
    // #1114112 is 0x110000, one above the last Unicode code point. C3 followed by "(" lacks its
    // continuation byte, and C0 AF is an overlong "/". The names A and a must clash, so names
    // compare without regard to case.
    const ErrorCase cases[] = {
        {"empty", "", 1, "'object' expected"},
        {"not an object", "thing P: TProbe\nend\n", 1, "'object' expected"},
        {"missing end", "object P: TProbe\n  Count = 1\n", 3, "'end' expected"},
        {"missing class", "object P: 12\nend\n", 1, "class name"},
        {"other root class", "object P: TLabel\nend\n", 1, "not of TProbe"},
        {"unknown property", "object P: TProbe\n  Colour = 1\nend\n", 2, "Colour does not exist"},
        {"read-only", "object P: TProbe\n\n  ReadOnlyValue = 1\nend\n", 3, "read-only"},
        {"missing equals", "object P: TProbe\n  Count 1\nend\n", 2, "'=' expected"},
        {"string for integer", "object P: TProbe\n  Count = 'one'\nend\n", 2, "expected an integer"},
        {"integer for string", "object P: TProbe\n  Text = 1\nend\n", 2, "expected a string"},
        {"bad boolean", "object P: TProbe\n  Flag = Yes\nend\n", 2, "True or False"},
        {"bad enum", "object P: TProbe\n  Align = alMiddle\nend\n", 2, "alNone"},
        {"bad set member", "object P: TProbe\n  Styles = [fsBold, fsHuge]\nend\n", 2, "fsHuge"},
        {"unclosed set", "object P: TProbe\n  Styles = [fsBold\nend\n", 3, "','"},
        {"integer overflow", "object P: TProbe\n  Count = 99999999999999999999\nend\n", 2, "out of range"},
        {"int32 overflow", "object P: TProbe\n  Count = 2147483648\nend\n", 2, "out of range"},
        {"unterminated string", "object P: TProbe\n  Text = 'abc\nend\n", 2, "unterminated"},
        {"char code too big", "object P: TProbe\n  Text = #1114112\nend\n", 2, "out of range"},
        {"bad utf-8", "object P: TProbe\n  Text = '\xC3('\nend\n", 2, "UTF-8"},
        {"overlong utf-8", "object P: TProbe\n  Text = '\xC0\xAF'\nend\n", 2, "UTF-8"},
        {"dangling plus", "object P: TProbe\n  Text = 'a' +\nend\n", 3, "string expected"},
        {"odd hex", "object P: TProbe\n  Count = {ABC}\nend\n", 2, "odd number"},
        {"unterminated hex", "object P: TProbe\n  Count = {AB\n", 2, "unterminated"},
        {"binary for integer", "object P: TProbe\n  Count = {AB}\nend\n", 2, "expected an integer"},
        {"sub-property of a plain one", "object P: TProbe\n  Count.Size = 1\nend\n", 2, "no sub-properties"},
        {"object as value", "object P: TProbe\n  Font = 1\nend\n", 2, "needs a sub-property"},
        {"unknown sub-property", "object P: TProbe\n  Font.Weight = 1\nend\n", 2, "Font.Weight does not exist"},
        {"unknown child class", "object F: TProbeForm\n  object X: TNoSuchThing\n  end\nend\n", 2, "TNoSuchThing not found"},
        {"abstract child class", "object F: TProbeForm\n  object X: TControl\n  end\nend\n", 2, "cannot be created"},
        {"duplicate name", "object F: TProbeForm\n  object A: TLabel\n  end\n  object a: TLabel\n  end\nend\n", 4, "already exists"},
        {"field of another class", "object F: TProbeForm\n  object Panel: TLabel\n  end\nend\n", 2, "another class"},
        {"label as a parent", "object F: TProbeForm\n  object A: TLabel\n    object B: TLabel\n    end\n  end\nend\n", 3, "not a container"},
        {"property after child", "object F: TProbeForm\n  object A: TLabel\n  end\n  Caption = 'x'\nend\n", 4, "after a nested object"},
        {"text after end", "object P: TProbe\nend\nobject Q: TProbe\nend\n", 3, "after the final end"},
        {"stray byte", "object P: TProbe\n  Count = \x01\nend\n", 2, "unexpected byte"},
        {"list", "object P: TProbe\n  Text = ('a' 'b')\nend\n", 2, "not supported"},
        {"collection", "object P: TProbe\n  Text = <>\nend\n", 2, "not supported"},
        {"binary form", "TPF0\x06TProbe", 1, "binary"},
        {"bad picture", "object F: TProbeForm\n  object I: TImage\n    Picture.Data = {0754426974}\n  end\nend\n", 3, "Invalid picture"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<rtl::TComponent> root;
        // The root's class must match the one the text names, or the row would fail for that
        // reason instead of its own. Texts without TProbeForm, the empty one included, get a
        // TProbe; that is why the TLabel row expects "not of TProbe".
        if (c.Text.find("TProbeForm") != std::string::npos)
            root = std::make_unique<TProbeForm>();
        else
            root = std::make_unique<TProbe>();
        // Only EReadError is caught. Another exception type leaves the test body, which fails the
        // test and skips the remaining rows.
        try {
            rtl::ReadComponentText(c.Text, *root);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const rtl::EReadError& e) {
            EXPECT_EQ(e.Line(), c.Line) << c.Name << ": " << e.what();
            // Reason is matched as a case-sensitive substring, so wording around the fragment may
            // change freely.
            EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << c.Name << ": " << e.what();
        }
        // Whatever was created stays owned by the root and leaves loading state.
        for (int i = 0; i < root->ComponentCount(); ++i)
            EXPECT_FALSE(root->Components(i)->IsLoading()) << c.Name;
        // The loop above covers owned components only, so the root's own flag needs this check.
        EXPECT_FALSE(root->IsLoading()) << c.Name;
    }
}

TEST(FormReaderErrors, NestingIsBounded)
{
    TProbeForm::Register();
    std::string text = "object F: TProbeForm\n";
    // Past the limit by five, so the reader has to stop well before the text ends.
    const int depth = rtl::MaxFormNesting + 5;
    for (int i = 0; i < depth; ++i)
        text += "object P" + std::to_string(i) + ": TPanel\n";
    // One "end" more than there are panels, for the root. The text is thus well formed except for
    // its depth, and a reader without a limit would accept it.
    for (int i = 0; i <= depth; ++i)
        text += "end\n";
    TProbeForm form;
    try {
        rtl::ReadComponentText(text, form);
        FAIL() << "accepted " << depth << " levels";
    } catch (const rtl::EReadError& e) {
        EXPECT_EQ(e.Line(), rtl::MaxFormNesting + 1);
        EXPECT_NE(e.Reason().find("nested deeper"), std::string::npos) << e.what();
    }
}

// Every truncation and many random byte changes of a valid description either
// read or fail with EReadError; the sanitizer build checks that none of them
// touches memory it should not.
TEST(FormReaderErrors, DamagedDescriptionsFailCleanly)
{
    TProbeForm::Register();
    TProbeForm source;
    source.SetName("Src");
    // The form owns all three components, while the parents put the label and the image inside the
    // panel.
    auto& panel = rtl::TComponent::Make<vcl::TPanel>(source);
    panel.SetName("Panel");
    panel.SetParent(&source);
    auto& label = rtl::TComponent::Make<vcl::TLabel>(source);
    label.SetName("Title");
    label.SetParent(&panel);
    // The accent and the quotes give the damage string encoding and quoting to hit, not just plain
    // letters.
    label.SetCaption(u"caf\u00e9 & 'bar'");
    auto& image = rtl::TComponent::Make<vcl::TImage>(source);
    image.SetName("Img");
    image.SetParent(&panel);
    image.Picture().Bitmap().SetSize(2, 2);
    const std::string valid = rtl::WriteComponentText(source);

    // Each trial gets a fresh form, so names left by a partial read can't clash with the next. A
    // successful read is fine too, since damage may leave a valid text.
    auto tryRead = [](const std::string& text) {
        TProbeForm form;
        try {
            rtl::ReadComponentText(text, form);
        } catch (const rtl::EReadError&) {
        }
    };
    // Tries prefixes of 0, 3, 6 and so on bytes, starting with the empty text and stopping short
    // of the whole.
    for (size_t n = 0; n < valid.size(); n += 3)
        tryRead(valid.substr(0, n));
    // The fixed seed makes a failing run repeat exactly.
    std::mt19937 rng(1234);
    for (int i = 0; i < 400; ++i) {
        std::string text = valid;
        // One to four bytes are overwritten in a copy, so the length stays the same. Positions may
        // repeat, and a new byte may equal the old one.
        int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e)
            text[rng() % text.size()] = char(rng() % 256);
        tryRead(text);
    }
    TProbeForm form;
    // Without this the trials would prove little: if the undamaged text were refused, they could
    // all fail early at the same spot.
    EXPECT_NO_THROW(rtl::ReadComponentText(valid, form));
}

} // namespace
