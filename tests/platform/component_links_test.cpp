// Links between components beyond ownership: free notifications, which keep
// a reference from dangling whichever side dies first, and properties that
// refer to another component, written as its name and resolved after the
// whole description is read.
#include "rtl/Component.h"
#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"
#include "rtl/Published.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rtl;

namespace {

// A component that refers to another node and forgets it when told.
class TNode : public TComponent {
public:
    explicit TNode(TComponent* AOwner = nullptr) : TComponent(AOwner) { Register(); }

    TNode* Partner() const { return FPartner; }
    void SetPartner(TNode* Value)
    {
        FPartner = Value;
        if (Value)
            Value->FreeNotification(this);
    }
    std::vector<std::string> Told;

    static void Register()
    {
        static const bool done = [] {
            TClassBuilder<TNode>("TNode", "TComponent")
                .Creatable()
                .Property(prop::Component<TNode, TNode>("Partner", &TNode::Partner, &TNode::SetPartner))
                .Register();
            return true;
        }();
        (void)done;
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        if (Operation == opRemove) {
            Told.push_back(AComponent->Name());
            if (AComponent == FPartner)
                FPartner = nullptr;
        }
    }

private:
    TNode* FPartner = nullptr;
};

// A node of another class, for references of the wrong kind.
class TOther : public TComponent {
public:
    explicit TOther(TComponent* AOwner = nullptr) : TComponent(AOwner)
    {
        static const bool done = [] {
            TNode::Register();
            TClassBuilder<TOther>("TOther", "TComponent").Creatable().Register();
            return true;
        }();
        (void)done;
    }
};

} // namespace

TEST(FreeNotification, WhicheverSideDiesFirstTheOtherForgetsIt)
{
    // The one referred to dies first: the holder forgets it.
    {
        TNode holder;
        auto target = std::make_unique<TNode>();
        target->SetName("Target");
        holder.SetPartner(target.get());
        target.reset();
        EXPECT_EQ(holder.Partner(), nullptr);
        EXPECT_EQ(holder.Told, std::vector<std::string>{"Target"});
    }
    // The holder dies first: the target no longer tells it (the sanitizer
    // build sees a call into freed memory otherwise).
    {
        TNode target;
        auto holder = std::make_unique<TNode>();
        holder->SetPartner(&target);
        holder->SetPartner(&target); // asked twice, one link
        holder.reset();
    }
    // Each refers to the other, both owned by one owner that frees them.
    {
        auto owner = std::make_unique<TComponent>();
        auto& a = TComponent::Make<TNode>(*owner);
        auto& b = TComponent::Make<TNode>(*owner);
        a.SetName("A");
        b.SetName("B");
        a.SetPartner(&b);
        b.SetPartner(&a);
        owner.reset();
    }
    // A component told of itself or of nothing is ignored.
    TNode lone;
    lone.FreeNotification(&lone);
    lone.FreeNotification(nullptr);
}

TEST(ComponentReference, WrittenAsTheNameAndReadAfterTheWholeForm)
{
    TNode::Register();
    // First refers to Second, described after it; Second refers to the root.
    TNode root;
    ReadComponentText("object Root: TNode\n"
                      "  object First: TNode\n"
                      "    Partner = Second\n"
                      "  end\n"
                      "  object Second: TNode\n"
                      "    Partner = root\n"
                      "  end\n"
                      "end\n",
                      root);
    auto* first = dynamic_cast<TNode*>(root.FindComponent("First"));
    auto* second = dynamic_cast<TNode*>(root.FindComponent("Second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Partner(), second);
    EXPECT_EQ(second->Partner(), &root);
    EXPECT_EQ(root.Partner(), nullptr);

    const std::string text = WriteComponentText(root);
    EXPECT_EQ(text, "object Root: TNode\n"
                    "  object First: TNode\n"
                    "    Partner = Second\n"
                    "  end\n"
                    "  object Second: TNode\n"
                    "    Partner = Root\n"
                    "  end\n"
                    "end\n");

    // Set outside a reader, the name is resolved at once against the root.
    const TPropInfo* p = GetClassInfo(*first).FindProperty("Partner");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind, TPropKind::Component);
    p->Set(*first, TFormValue::OfIdent("Root"), TReadContext{&root, nullptr});
    EXPECT_EQ(first->Partner(), &root);
    p->Set(*first, TFormValue::OfIdent("nil"), TReadContext{&root, nullptr});
    EXPECT_EQ(first->Partner(), nullptr);
    EXPECT_THROW(p->Set(*first, TFormValue::OfIdent("Third"), TReadContext{&root, nullptr}), EPropertyError);

    // The reference dies with what it names, and is then not written.
    auto third = std::make_unique<TNode>(&root); // linked to the root, not owned
    third->SetName("Third");
    first->SetPartner(third.get());
    EXPECT_NE(WriteComponentText(root).find("Partner = Third"), std::string::npos);
    third.reset();
    EXPECT_EQ(first->Partner(), nullptr);
    EXPECT_EQ(WriteComponentText(root).find("Third"), std::string::npos);
}

TEST(ComponentReference, ReferencesThatCannotBeResolvedOrWrittenFail)
{
    TNode::Register();
    TOther other; // registers TOther
    struct Case {
        const char* Value;
        const char* Reason;
    } cases[] = {
        {"Nobody", "component Nobody not found"},
        {"Plain", "component Plain is of another class"},
        {"3", "expected a component name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TNode root;
        try {
            ReadComponentText(std::string("object Root: TNode\n"
                                          "  object Plain: TOther\n"
                                          "  end\n"
                                          "  object First: TNode\n"
                                          "    Partner = ") +
                                  c.Value + "\n  end\nend\n",
                              root);
            ADD_FAILURE() << "read without error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Line(), 5);
            EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << e.Reason();
        }
    }

    // A node outside the root, or one without a name, cannot be named in it.
    TNode root;
    root.SetName("Root");
    auto& inside = TComponent::Make<TNode>(root);
    inside.SetName("Inside");
    TNode outside;
    outside.SetName("Outside");
    inside.SetPartner(&outside);
    EXPECT_THROW(WriteComponentText(root), Exception);
    auto& unnamed = TComponent::Make<TNode>(root);
    inside.SetPartner(&unnamed);
    EXPECT_THROW(WriteComponentText(root), Exception);
}
