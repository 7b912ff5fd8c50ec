// Writing the text form description: the published-property tables decide
// what is stored; FormReader.cpp reads the same shape back.
#include "rtl/FormWriter.h"

#include "rtl/FormReader.h"
#include "rtl/Published.h"

#include <charconv>
#include <cstdio>

namespace rtl {

// Builds the form text in one string by walking the component tree depth first: each object writes
// its header, its stored properties, its children one step further in, and its end. Objects held
// by properties get no block of their own but are flattened into dotted names, which the reader
// walks back. QuoteFormString limits string values to printable ASCII by writing everything else
// as # codes. An exception on the way means that no text is returned at all.
std::string QuoteFormString(const std::u16string& S)
{
    if (S.empty())
        return "''";
    std::string out;
    bool quoted = false;
    // Works on code units, so a character beyond 0xFFFF becomes two codes, such as #55357#56832,
    // which the reader appends one after the other.
    for (char16_t c : S) {
        if (c >= 32 && c < 127) {
            if (!quoted) {
                out += '\'';
                quoted = true;
            }
            if (c == u'\'')
                out += "''";
            else
                out += char(c);
        } else {
            // The quotes close before a code and reopen after it: a, carriage return, b becomes
            // 'a'#13'b'.
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += '#';
            out += std::to_string(unsigned(c));
        }
    }
    if (quoted)
        out += '\'';
    return out;
}

namespace {

// Collects the output in FOut. FRoot stays the same during the recursion, because references are
// judged against the root and not against the object being written.
class Writer {
public:
    explicit Writer(const TComponent& Root) : FRoot(Root) {}

    void Object(const TComponent& C, int Depth)
    {
        if (Depth > MaxFormNesting)
            throw Exception("objects nested deeper than " + std::to_string(MaxFormNesting));
        const TClassInfo& info = GetClassInfo(C);
        std::string pad(size_t(Depth) * 2, ' ');
        FOut += pad + "object ";
        if (!C.Name().empty())
            FOut += C.Name() + ": ";
        FOut += info.Name + "\n";
        // Properties have to come before the children, since the reader refuses a property after a
        // nested object.
        Properties(C, info, pad + "  ", "", 0);
        C.GetChildren([&](TComponent& Child) { Object(Child, Depth + 1); }, FRoot);
        FOut += pad + "end\n";
    }

    // Empties the writer, so it is meant to be called once, at the end.
    std::string Take() { return std::move(FOut); }

private:
    void Properties(const TObject& O, const TClassInfo& Info, const std::string& Pad, const std::string& Prefix,
                    int PathDepth)
    {
        for (const TPropInfo& p : Info.Properties) {
            if (!p.IsStored(O))
                continue;
            if (p.Kind == TPropKind::Class) {
                const TObject* nested = p.GetObject(O);
                // A null object writes nothing. The depth limit ends the recursion should nested
                // objects lead back to each other.
                if (nested && PathDepth < MaxFormNesting)
                    Properties(*nested, GetClassInfo(*nested), Pad, Prefix + p.Name + ".", PathDepth + 1);
                continue;
            }
            if (p.Kind == TPropKind::Component) {
                FOut += Pad + Prefix + p.Name + " = " + Reference(p, p.GetComponent(O)) + "\n";
                continue;
            }
            FOut += Pad + Prefix + p.Name + " = ";
            Value(p.Get(O), Pad);
            FOut += '\n';
        }
    }

    // The name the reader resolves back to the same component: the root's
    // own or one of the root's components'. A reference to anything else
    // could not be read back, so it is refused rather than lost.
    std::string Reference(const TPropInfo& P, const TComponent* C) const
    {
        if (!C)
            return "nil";
        // Looking the name up again makes sure that it leads to this very component and not to
        // another one of the same name.
        if (!C->Name().empty() && (C == &FRoot || C->Owner() == &FRoot) &&
            FindReference(const_cast<TComponent*>(&FRoot), C->Name()) == C)
            return C->Name();
        throw Exception("property " + P.Name + " refers to a component that " +
                        (FRoot.Name().empty() ? std::string("the form") : FRoot.Name()) +
                        " does not hold by name");
    }

    void Value(const TFormValue& V, const std::string& Pad)
    {
        switch (V.Kind) {
        case TFormValue::vaNull:
            FOut += "nil";
            break;
        case TFormValue::vaInt:
            FOut += std::to_string(V.Int);
            break;
        case TFormValue::vaFloat: {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, V.Float);
            std::string s(buf, r.ptr);
            // to_chars writes 1.0 as 1, which the reader would take for an integer; the added .0
            // keeps it a Real.
            if (s.find_first_of(".eE") == std::string::npos)
                s += ".0";
            FOut += s;
            break;
        }
        case TFormValue::vaString:
            FOut += QuoteFormString(V.Str);
            break;
        case TFormValue::vaIdent:
            FOut += V.Ident;
            break;
        case TFormValue::vaSet:
            FOut += '[';
            for (size_t i = 0; i < V.Set.size(); ++i)
                FOut += (i ? ", " : "") + V.Set[i];
            FOut += ']';
            break;
        case TFormValue::vaBinary: {
            static const char hex[] = "0123456789ABCDEF";
            FOut += '{';
            for (size_t i = 0; i < V.Bytes.size(); ++i) {
                // Starts a new line before every 32 bytes, the first included; the reader skips
                // these breaks. Empty data gives {}.
                if (i % 32 == 0)
                    FOut += "\n" + Pad + "  ";
                FOut += hex[V.Bytes[i] >> 4];
                FOut += hex[V.Bytes[i] & 15];
            }
            FOut += '}';
            break;
        }
        }
    }

    const TComponent& FRoot;
    std::string FOut;
};

} // namespace

std::string WriteComponentText(const TComponent& Root)
{
    Writer w(Root);
    w.Object(Root, 0);
    return w.Take();
}

} // namespace rtl
