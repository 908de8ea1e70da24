// The page registry: the shell asks for a (family, kind) and gets the page the family
// registered, or nothing.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <stdexcept>

#include "app/Floater.h"
#include "app/SystemClientForm.h"
#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "platform/qt/CommandTarget.h"

namespace {

// A page that remembers what it was made with.
class MadePage : public CSystemClientForm {
  public:
    // The base class takes the context's parent, so the page belongs to that widget under Qt's
    // rules and nobody deletes it by hand. Kind comes from the factory, not from the context,
    // which lets a test tell which factory ran.
    MadePage(const PageContext& context, PageKind kind)
        : CSystemClientForm(context.parent), kind(kind), pages(context.pages) {
        SetSystem(context.system);
    }
    PageKind kind;
    const PageRegistry* pages;
    CommandTarget commands;
};

// The factory keeps its own copy of the kind but only a pointer to the counter, so the counter
// must live as long as the factory may be called.
PageRegistry::Factory Making(PageKind kind, int* made) {
    return [kind, made](const PageContext& context) {
        ++*made;
        auto* page = new MadePage(context, kind);
        // The command target is a member of the page, so the second pointer is valid only while
        // the page lives.
        return ShellPage{page, &page->commands};
    };
}

class PageRegistryTest : public ::testing::Test {
  protected:
    // Two kinds are registered for one family. The equaliser family and the Gain kind are left out
    // so that tests can miss on either half of the key.
    PageRegistryTest() {
        pages.Register({DEVICE_CLASS_XO, PageKind::BlockDiagram},
                       Making(PageKind::BlockDiagram, &made));
        pages.Register({DEVICE_CLASS_XO, PageKind::Delay}, Making(PageKind::Delay, &made));
    }
    PageRegistry pages;
    int made = 0;
    // Declared after the registry and the counter, so it is destroyed before them and takes its
    // child pages along while the registry they point to still exists.
    QWidget parent;
    CSystem* const system = reinterpret_cast<CSystem*>(0x1000);  // handed on, never used
};

TEST_F(PageRegistryTest, CreatesThePageTheFamilyRegisteredForTheKind) {
    const ShellPage shell =
        pages.Create({DEVICE_CLASS_XO, PageKind::BlockDiagram}, system, &parent);
    auto* page = dynamic_cast<MadePage*>(shell.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, PageKind::BlockDiagram);
    EXPECT_EQ(page->parentWidget(), &parent);
    EXPECT_EQ(page->GetSystem(), system);
    EXPECT_EQ(page->pages, &pages) << "for the pages it hosts itself";
    EXPECT_EQ(shell.commands, &page->commands);

    const ShellPage delay = pages.Create({DEVICE_CLASS_XO, PageKind::Delay}, system, &parent);
    ASSERT_NE(dynamic_cast<MadePage*>(delay.page), nullptr);
    EXPECT_EQ(dynamic_cast<MadePage*>(delay.page)->kind, PageKind::Delay);
    // One factory call for each Create: two calls, two pages.
    EXPECT_EQ(made, 2);
}

TEST_F(PageRegistryTest, CreatesNothingForAFamilyOrKindNotRegistered) {
    // Each key shares one half with a registered key: the first misses by family alone, the second
    // by kind alone.
    for (const PageKey key : {PageKey{DEVICE_CLASS_EQ, PageKind::BlockDiagram},
                              PageKey{DEVICE_CLASS_XO, PageKind::Gain}}) {
        EXPECT_FALSE(pages.Has(key));
        const ShellPage shell = pages.Create(key, system, &parent);
        EXPECT_EQ(shell.page, nullptr);
        EXPECT_EQ(shell.commands, nullptr);
    }
    EXPECT_EQ(made, 0);
    // The counter sees only the fixture's factories; this also rules out a widget made under the
    // parent by other means.
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST_F(PageRegistryTest, AKeyRegisteredTwiceIsAFaultOfTheComposition) {
    // The rejected factory would make a Gain page, so the kind found below shows which of the two
    // is stored under the key.
    EXPECT_THROW(pages.Register({DEVICE_CLASS_XO, PageKind::Delay}, Making(PageKind::Gain, &made)),
                 std::logic_error);
    // This key is still free, so the throw can only come from the empty factory.
    EXPECT_THROW(pages.Register({DEVICE_CLASS_EQ, PageKind::Delay}, {}), std::logic_error);
    // The first registration stands.
    const ShellPage delay = pages.Create({DEVICE_CLASS_XO, PageKind::Delay}, system, &parent);
    ASSERT_NE(dynamic_cast<MadePage*>(delay.page), nullptr);
    EXPECT_EQ(dynamic_cast<MadePage*>(delay.page)->kind, PageKind::Delay);
}

TEST_F(PageRegistryTest, AFloaterHostsTheRegisteredPageOrStaysEmpty) {
    CFloater hosting("Delay", FloaterPage(&pages, {DEVICE_CLASS_XO, PageKind::Delay}), system,
                     &parent);
    hosting.Create("Delay", {}, QRect(50, 50, 300, 200));
    auto* page = dynamic_cast<MadePage*>(hosting.Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, PageKind::Delay);
    // The page's parent is the floater, not the widget the floater itself was given.
    EXPECT_EQ(page->parentWidget(), &hosting);
    EXPECT_EQ(page->GetSystem(), system) << "the floater's system";

    CFloater unregistered("Gain", FloaterPage(&pages, {DEVICE_CLASS_XO, PageKind::Gain}), system,
                          &parent);
    unregistered.Create("Gain", {}, QRect(50, 50, 300, 200));
    EXPECT_EQ(unregistered.Page(), nullptr);
    // The key is one the fixture registered, so the floater stays empty because of the null
    // registry alone.
    CFloater noRegistry("Gain", FloaterPage(nullptr, {DEVICE_CLASS_XO, PageKind::Delay}), system,
                        &parent);
    noRegistry.Create("Gain", {}, QRect(50, 50, 300, 200));
    EXPECT_EQ(noRegistry.Page(), nullptr);
    // Only the first of the three floaters ran a factory.
    EXPECT_EQ(made, 1);
}

}  // namespace
