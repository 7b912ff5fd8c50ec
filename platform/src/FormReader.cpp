// Reading the text form description. The input is outside data: every token is
// bounds-checked, nesting is limited, and any fault becomes an EReadError with
// the line it was found on. FormWriter.cpp writes the same shape.
#include "rtl/FormReader.h"
#include "rtl/SameText.h"

#include "rtl/Published.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

namespace rtl {

// Turns form text into a live component tree. Lexer cuts the text into tokens on demand, and
// Reader, which holds one token of lookahead in FTok, parses them recursively and sets properties
// through the published-property tables as it goes. Components are created, named and parented as
// their headers are met, while references by name are collected in FFixups and applied only after
// the last end. FLoaded keeps the components in creation order, so that Finish can clear their
// loading state whether or not reading succeeded, and call Loaded only after success. ReadRoot
// must therefore run before Finish, on the same Reader.
EReadError::EReadError(int ALine, const std::string& AReason)
    : Exception("line " + std::to_string(ALine) + ": " + AReason), FLine(ALine), FReason(AReason)
{
}

namespace {

// Plain ASCII ranges, independent of the locale; the underscore counts as a letter. A name with
// any other byte in it ends at that byte.
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Negative means "not a hex digit"; the scanning loops use the sign as their stop condition.
    return -1;
}


// Appends one code point as UTF-16. Values from 0x10000 up become a surrogate pair: 0x1F600 less
// 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::u16string& s, uint32_t cp)
{
    if (cp < 0x10000) {
        // A surrogate value given on its own is stored unchanged, so two adjacent # codes can
        // supply the halves of a pair.
        s += char16_t(cp);
    } else {
        cp -= 0x10000;
        s += char16_t(0xD800 + (cp >> 10));
        s += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

// One lexical unit. Only the value field that belongs to Kind is filled; the others keep their
// defaults. A fresh token is End, which is how Next reports the end of the text.
struct Token {
    enum TKind { End, Ident, Integer, Real, String, Symbol, Binary } Kind = End;
    std::string Text; // identifier or symbol
    int64_t Int = 0;
    double Float = 0.0;
    std::u16string Str;
    std::vector<uint8_t> Bytes;
    // The line on which the token starts, even when the token itself runs over several lines.
    int Line = 1;
};

// Scans forward through FText, one token per call of Next. It holds a view and no copy, so the
// text must outlive it. Once the end is reached, each further call returns an End token again.
class Lexer {
public:
    explicit Lexer(std::string_view Text) : FText(Text) {}

    // Reports the line the scan has reached, which inside binary data can lie below the line where
    // the token began.
    [[noreturn]] void Fail(const std::string& Reason) const { throw EReadError(FLine, Reason); }
    int Line() const { return FLine; }

    Token Next()
    {
        // Skipping comes first, so that the line recorded in the token is that of its first
        // character.
        SkipSpace();
        Token t;
        t.Line = FLine;
        if (FPos >= FText.size())
            return t;
        char c = FText[FPos];
        if (IsAlpha(c)) {
            size_t start = FPos;
            while (FPos < FText.size() && (IsAlpha(FText[FPos]) || IsDigit(FText[FPos])))
                ++FPos;
            t.Kind = Token::Ident;
            t.Text = std::string(FText.substr(start, FPos - start));
            return t;
        }
        // A sign belongs to a number only if a digit or $ follows directly. Otherwise + falls
        // through to the symbols, where it joins strings, and - ends as an unexpected character.
        if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                                       (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$')))
            return Number(t);
        if (c == '\'' || c == '#')
            return StringLiteral(t);
        if (c == '{')
            return BinaryLiteral(t);
        // Includes characters such as ( and < that no accepted value begins with, so that Value
        // can refuse them with a message of its own.
        static const std::string_view symbols = "=:[],.()<>+";
        if (symbols.find(c) != std::string_view::npos) {
            ++FPos;
            t.Kind = Token::Symbol;
            t.Text = std::string(1, c);
            return t;
        }
        // Control and non-ASCII bytes are reported by number, which keeps the error message
        // printable.
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
            Fail("unexpected byte " + std::to_string(static_cast<unsigned char>(c)));
        Fail(std::string("unexpected character '") + c + "'");
    }

private:
    void SkipSpace()
    {
        while (FPos < FText.size()) {
            char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
                ++FPos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++FPos;
            } else {
                break;
            }
        }
    }

    // Entered with FPos on a sign, a digit or $. The sign is taken off first and applied at the
    // end, so the digits are always parsed as an unsigned magnitude.
    Token Number(Token& t)
    {
        bool negative = false;
        if (FText[FPos] == '-' || FText[FPos] == '+') {
            negative = FText[FPos] == '-';
            ++FPos;
        }
        if (FPos < FText.size() && FText[FPos] == '$') {
            ++FPos;
            uint64_t v = 0;
            size_t digits = 0;
            while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) {
                // Sixteen digits fill 64 bits exactly, so v cannot overflow in the loop; leading
                // zeros count towards the limit. For $1F, v goes from 1 to 1 * 16 + 15 = 31.
                if (++digits > 16)
                    Fail("hexadecimal number too long");
                v = v * 16 + uint64_t(HexDigit(FText[FPos++]));
            }
            if (digits == 0)
                Fail("hexadecimal digits expected after $");
            t.Kind = Token::Integer;
            // $FFFFFFFF-style patterns are kept as unsigned 32-bit values.
            if (v > uint64_t(std::numeric_limits<int64_t>::max()))
                Fail("number out of range");
            t.Int = negative ? -int64_t(v) : int64_t(v);
            return t;
        }
        size_t start = FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos]))
            ++FPos;
        bool isFloat = false;
        // The point is taken only with a digit behind it; otherwise it is left for the next token.
        if (FPos < FText.size() && FText[FPos] == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])) {
            isFloat = true;
            ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
            // An e without digits behind it is not an exponent, so the position goes back to it:
            // 1end is read as the integer 1 followed by the identifier end.
            size_t save = FPos++;
            if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-'))
                ++FPos;
            if (FPos < FText.size() && IsDigit(FText[FPos])) {
                isFloat = true;
                while (FPos < FText.size() && IsDigit(FText[FPos]))
                    ++FPos;
            } else {
                FPos = save;
            }
        }
        std::string_view digits = FText.substr(start, FPos - start);
        if (isFloat) {
            double v = 0;
            // from_chars ignores the locale, so the decimal separator is a point on every system.
            // A value outside the range of double is reported through ec and refused.
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (r.ec != std::errc())
                Fail("bad floating-point number");
            t.Kind = Token::Real;
            t.Float = negative ? -v : v;
            return t;
        }
        uint64_t v = 0;
        // The digit run may be of any length; from_chars reports what does not fit 64 bits, and
        // the second test narrows that to the signed range.
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (r.ec != std::errc() || v > uint64_t(std::numeric_limits<int64_t>::max()))
            Fail("number out of range");
        t.Kind = Token::Integer;
        t.Int = negative ? -int64_t(v) : int64_t(v);
        return t;
    }

    // 'quoted' parts (UTF-8 inside, '' for a quote) and #nnn code units, as
    // many as are adjacent; '+' joins strings across lines in the parser.
    Token StringLiteral(Token& t)
    {
        t.Kind = Token::String;
        // No space is skipped between parts, so 'a'#13'b' is one token of three code units, while
        // a space or line break ends the token.
        while (FPos < FText.size()) {
            char c = FText[FPos];
            if (c == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted part must close on its own line. This also means that FLine needs
                    // no counting here.
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        Fail("unterminated string");
                    char q = FText[FPos];
                    if (q == '\'') {
                        // Two quotes in a row stand for one and the part goes on: 'it''s' yields
                        // it's.
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            t.Str += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    Utf8(t.Str);
                }
            } else if (c == '#') {
                ++FPos;
                uint64_t v = 0;
                size_t digits = 0;
                if (FPos < FText.size() && FText[FPos] == '$') {
                    ++FPos;
                    // Stopping at eight digits keeps v far from overflow, so that the range test
                    // below sees the true value. The same limit holds for the decimal form.
                    while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0 && digits < 8) {
                        v = v * 16 + uint64_t(HexDigit(FText[FPos++]));
                        ++digits;
                    }
                } else {
                    while (FPos < FText.size() && IsDigit(FText[FPos]) && digits < 8) {
                        v = v * 10 + uint64_t(FText[FPos++] - '0');
                        ++digits;
                    }
                }
                if (digits == 0)
                    Fail("character code expected after #");
                if (v > 0x10FFFF)
                    Fail("character code " + std::to_string(v) + " out of range");
                AppendCodePoint(t.Str, uint32_t(v));
            } else {
                break;
            }
        }
        return t;
    }

    // Decodes one character at FPos into UTF-16. The lead byte gives the length n, and FPos moves
    // only after all checks have passed.
    void Utf8(std::u16string& out)
    {
        auto b = [&](size_t i) { return static_cast<unsigned char>(FText[i]); };
        unsigned char c = b(FPos);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            Fail("invalid UTF-8 in string");
        }
        // Must come before the loop, which reads the following bytes without a bounds check.
        if (FPos + n > FText.size())
            Fail("invalid UTF-8 in string");
        for (size_t i = 1; i < n; ++i) {
            if ((b(FPos + i) & 0xC0) != 0x80)
                Fail("invalid UTF-8 in string");
            // Each following byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 0x29 gives
            // 0xE9.
            cp = (cp << 6) | (b(FPos + i) & 0x3F);
        }
        // Indexed by the length n: the smallest code point that needs that many bytes. It refuses
        // overlong forms, such as C0 80 for zero; the same test refuses encoded surrogates.
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("invalid UTF-8 in string");
        // Control characters other than tab must be written as # codes, where they stay visible in
        // the text.
        if (cp < 32 && cp != '\t')
            Fail("control character in string");
        AppendCodePoint(out, cp);
        FPos += n;
    }

    Token BinaryLiteral(Token& t)
    {
        ++FPos; // '{'
        t.Kind = Token::Binary;
        // The first digit of a pair while it waits for the second, or -1 if none is waiting.
        // Blanks and line breaks may even separate the two.
        int high = -1;
        for (;;) {
            // Blames the line of the opening brace, since the end of the text says little about
            // where the fault lies.
            if (FPos >= FText.size())
                throw EReadError(t.Line, "unterminated binary data");
            char c = FText[FPos++];
            if (c == '}')
                break;
            // Line breaks in here never reach SkipSpace, so they have to be counted here or all
            // later error lines would be too low.
            if (c == '\n') {
                ++FLine;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r')
                continue;
            int d = HexDigit(c);
            if (d < 0)
                Fail("hexadecimal digit expected in binary data");
            if (high < 0) {
                high = d;
            } else {
                // The digits 4 and F give 4 * 16 + 15, the byte 0x4F.
                t.Bytes.push_back(uint8_t(high * 16 + d));
                high = -1;
            }
        }
        if (high >= 0)
            Fail("odd number of hexadecimal digits in binary data");
        return t;
    }

    std::string_view FText;
    size_t FPos = 0;
    int FLine = 1;
};

// Recursive-descent parser over the tokens. Each parsing method starts with FTok on its first
// token and leaves it on the first token after what it has read.
class Reader {
public:
    // Reads the first token at once, so construction can already throw an EReadError.
    Reader(std::string_view Text, TComponent& Root) : FLex(Text), FRoot(Root) { Advance(); }

    void ReadRoot()
    {
        std::string name, className;
        int line = Header(name, className);
        const TClassInfo& rootInfo = GetClassInfo(FRoot);
        // Tested before the root is touched, so a description of another class leaves it
        // unchanged.
        if (!rootInfo.InheritsFrom(className))
            throw EReadError(line, "the description is of class " + className + ", not of " + rootInfo.Name);
        Guard(line, [&] { FRoot.SetName(name); });
        FRoot.SetLoading(true);
        // The root has to be entry 0, because Finish treats that one apart from the others.
        FLoaded.push_back(&FRoot);
        Body(FRoot, 1);
        if (FTok.Kind != Token::End)
            Fail("text after the final end");
        // References name components anywhere in the description, also
        // further down: resolved now that every one exists.
        for (TFixup& f : FFixups)
            Guard(f.Line, [&] { f.Apply(FindReference(&FRoot, f.Name)); });
        FFixups.clear();
    }

    // Ends the loading state. All flags are cleared before the first Loaded runs, so no Loaded
    // finds another component of this description still marked as loading.
    void Finish(bool CallLoaded)
    {
        for (TComponent* c : FLoaded)
            c->SetLoading(false);
        if (!CallLoaded)
            return;
        // Children first, root last, so that the root sees its children loaded.
        for (size_t i = FLoaded.size(); i-- > 1;)
            FLoaded[i]->Loaded();
        if (!FLoaded.empty())
            FLoaded[0]->Loaded();
    }

    // Reads just the header to learn the class name. The dummy only gives the Reader a root to
    // refer to; it is not changed.
    static std::string PeekClass(std::string_view Text)
    {
        TComponent dummy;
        Reader r(Text, dummy);
        std::string name, className;
        r.Header(name, className);
        return className;
    }

private:
    // Blames the lookahead token. Callers that have already moved past the faulty place throw
    // EReadError themselves with a saved line.
    [[noreturn]] void Fail(const std::string& Reason) const { throw EReadError(FTok.Line, Reason); }
    void Advance() { FTok = FLex.Next(); }
    bool IsSymbol(char c) const { return FTok.Kind == Token::Symbol && FTok.Text[0] == c; }
    bool IsKeyword(std::string_view k) const { return FTok.Kind == Token::Ident && SameText(FTok.Text, k); }
    void Expect(char c, const char* what)
    {
        if (!IsSymbol(c))
            Fail(std::string("'") + c + "' expected " + what);
        Advance();
    }
    std::string ExpectIdent(const char* what)
    {
        if (FTok.Kind != Token::Ident)
            Fail(std::string("identifier expected ") + what);
        std::string s = FTok.Text;
        Advance();
        return s;
    }

    // Runs code that knows nothing of the text and gives its exceptions a line number. An
    // EReadError passes through first because it already has one, and running out of memory is not
    // turned into a fault of the text.
    template <class F>
    void Guard(int Line, F&& f)
    {
        try {
            f();
        } catch (const EReadError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            throw EReadError(Line, e.what());
        }
    }

    // object [Name:] Class
    int Header(std::string& Name, std::string& ClassName)
    {
        // The three opening words are treated alike.
        if (!IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline"))
            Fail("'object' expected");
        int line = FTok.Line;
        Advance();
        std::string first = ExpectIdent("after 'object'");
        // The first identifier is a name only if a colon follows. Without one it is the class, and
        // Name stays as the caller passed it, which is empty.
        if (IsSymbol(':')) {
            Advance();
            Name = first;
            ClassName = ExpectIdent("as class name");
        } else {
            ClassName = first;
        }
        return line;
    }

    // Reads everything after a header up to and including the matching end. Properties have to
    // precede nested objects.
    void Body(TComponent& Obj, int Depth)
    {
        bool seenChild = false;
        for (;;) {
            if (FTok.Kind == Token::End)
                Fail("'end' expected before the end of the text");
            // The reserved words are tested before a property is tried, so a property line cannot
            // begin with one of them.
            if (IsKeyword("end")) {
                Advance();
                return;
            }
            if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
                seenChild = true;
                Child(Obj, Depth + 1);
                continue;
            }
            if (seenChild)
                Fail("property after a nested object");
            Property(Obj);
        }
    }

    // Creates one nested component and reads its body. Every component gets the root as owner,
    // however deep it lies; only its parent follows the nesting.
    void Child(TComponent& Parent, int Depth)
    {
        if (Depth > MaxFormNesting)
            Fail("objects nested deeper than " + std::to_string(MaxFormNesting));
        std::string name, className;
        int line = Header(name, className);
        const TClassInfo* info = FindClassInfo(className);
        if (!info)
            throw EReadError(line, "class " + className + " not found");
        if (!info->Create)
            throw EReadError(line, "class " + className + " cannot be created from a form");
        std::unique_ptr<TComponent> made;
        Guard(line, [&] { made = info->Create(&FRoot); });
        // Taken before the move below, after which made must no longer be used.
        TComponent& c = *made;
        FRoot.Adopt(std::move(made));
        c.SetLoading(true);
        // Entered before the name and parent are set, so that Finish clears the loading flag even
        // if one of those steps throws.
        FLoaded.push_back(&c);
        Guard(line, [&] {
            c.SetName(name);
            c.SetParentComponent(&Parent);
            // A named component is also bound to the field of that name in the root's class, if
            // there is one. The field is sought in the root, not in the parent.
            if (!name.empty())
                if (const TFieldInfo* f = GetClassInfo(FRoot).FindField(name))
                    f->Bind(FRoot, &c);
        });
        Body(c, Depth);
    }

    // Reads one "path = value" line and sets the property. The value is parsed in full before the
    // path is looked up, so a syntax error is reported ahead of an unknown property.
    void Property(TComponent& Obj)
    {
        int line = FTok.Line;
        std::vector<std::string> path;
        path.push_back(ExpectIdent("as property name"));
        while (IsSymbol('.')) {
            Advance();
            path.push_back(ExpectIdent("after '.'"));
            if (int(path.size()) > MaxFormNesting)
                Fail("property path too long");
        }
        Expect('=', "after the property name");
        TFormValue value = Value();

        TObject* target = &Obj;
        std::string shown = path[0];
        // Walks the path: for Font.Size, Font has to be a class property and supplies the next
        // target, and Size is then set on that object. The class table is looked up anew at each
        // step because the target changes.
        for (size_t i = 0; i < path.size(); ++i) {
            const TClassInfo* info = FindClassInfo(typeid(*target));
            const TPropInfo* p = info ? info->FindProperty(path[i]) : nullptr;
            if (i)
                shown += "." + path[i];
            if (!p)
                throw EReadError(line, "property " + shown + " does not exist");
            if (i + 1 < path.size()) {
                if (p->Kind != TPropKind::Class)
                    throw EReadError(line, "property " + shown + " has no sub-properties");
                target = p->GetObject(*target);
                if (!target)
                    throw EReadError(line, "property " + shown + " is empty");
                continue;
            }
            if (p->Kind == TPropKind::Class)
                throw EReadError(line, "property " + shown + " needs a sub-property");
            if (!p->Set)
                throw EReadError(line, "property " + shown + " is read-only");
            TReadContext ctx{&FRoot, &FFixups};
            const size_t before = FFixups.size();
            Guard(line, [&] { p->Set(*target, value, ctx); });
            // Setting the value may have added fixups. They get this line now, because they are
            // applied much later, when FTok has long moved on.
            for (size_t k = before; k < FFixups.size(); ++k)
                FFixups[k].Line = line;
        }
    }

    TFormValue Value()
    {
        switch (FTok.Kind) {
        case Token::Integer: {
            auto v = TFormValue::OfInt(FTok.Int);
            Advance();
            return v;
        }
        case Token::Real: {
            auto v = TFormValue::OfFloat(FTok.Float);
            Advance();
            return v;
        }
        case Token::String: {
            // Moved out before Advance replaces FTok.
            std::u16string s = std::move(FTok.Str);
            Advance();
            while (IsSymbol('+')) {
                Advance();
                if (FTok.Kind != Token::String)
                    Fail("string expected after '+'");
                // Checked before each join, so the string never grows beyond the limit through +.
                if (s.size() + FTok.Str.size() > MaxFormTextSize)
                    Fail("string too long");
                s += FTok.Str;
                Advance();
            }
            return TFormValue::OfString(std::move(s));
        }
        case Token::Ident: {
            auto v = TFormValue::OfIdent(FTok.Text);
            Advance();
            return v;
        }
        case Token::Binary: {
            auto v = TFormValue::OfBytes(std::move(FTok.Bytes));
            Advance();
            return v;
        }
        case Token::Symbol:
            if (IsSymbol('[')) {
                Advance();
                std::vector<std::string> members;
                // An empty set is allowed, but a comma must be followed by another member.
                if (!IsSymbol(']')) {
                    for (;;) {
                        members.push_back(ExpectIdent("as set member"));
                        if (IsSymbol(']'))
                            break;
                        Expect(',', "between set members");
                    }
                }
                Advance();
                return TFormValue::OfSet(std::move(members));
            }
            if (IsSymbol('('))
                Fail("lists of values are not supported");
            if (IsSymbol('<'))
                Fail("collections are not supported");
            Fail("value expected, found '" + FTok.Text + "'");
        case Token::End:
            Fail("value expected before the end of the text");
        }
        Fail("value expected");
    }

    Lexer FLex;
    Token FTok;
    TComponent& FRoot;
    // In creation order, root first; these pointers do not own the components.
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;
};

void CheckSize(std::string_view Text)
{
    if (Text.size() > MaxFormTextSize)
        throw EReadError(1, "description larger than " + std::to_string(MaxFormTextSize) + " bytes");
    if (Text.size() >= 4 && Text.substr(0, 4) == "TPF0")
        throw EReadError(1, "binary form descriptions are not supported");
}

} // namespace

// Fills an existing root. After a failure the loading flags are cleared and the exception goes on
// to the caller, but properties and components already set up are not rolled back here.
void ReadComponentText(std::string_view Text, TComponent& Root)
{
    CheckSize(Text);
    Reader r(Text, Root);
    try {
        r.ReadRoot();
    } catch (...) {
        r.Finish(false);
        throw;
    }
    r.Finish(true);
}

// Reads the header twice: once to find the class to create, then again as part of the full read.
// If that read throws, the unique_ptr releases the half-filled root.
std::unique_ptr<TComponent> CreateComponentFromText(std::string_view Text, TComponent* Owner)
{
    CheckSize(Text);
    std::string className = Reader::PeekClass(Text);
    const TClassInfo* info = FindClassInfo(className);
    if (!info)
        throw EReadError(1, "class " + className + " not found");
    if (!info->Create)
        throw EReadError(1, "class " + className + " cannot be created from a form");
    std::unique_ptr<TComponent> root = info->Create(Owner);
    ReadComponentText(Text, *root);
    return root;
}

} // namespace rtl
