// The settings clipboard owns one item at a time; replacing or dropping it frees what it holds,
// list members with their own data included.
#include <gtest/gtest.h>

#include <memory>

#include "app/SettingsClipboard.h"
#include "model/DSPFunction.h"

namespace {

// A value holder that counts the copies alive.
class CountedFunction : public CDSPFunction {
  public:
    // Only this constructor counts up, while the destructor counts down, so the tally holds as
    // long as the objects are handed on by pointer and not copied.
    explicit CountedFunction(int* alive, std::uint16_t id = 0) : alive_(alive) {
        ++*alive_;
        // Sets the inherited id directly, which lets a test tell list members apart through
        // GetFunctionId.
        functionId_ = id;
    }
    ~CountedFunction() override { --*alive_; }

  private:
    // Not owned: the test's counter has to outlive every function that points to it.
    int* alive_;
};

std::unique_ptr<CClipboardItem> FunctionItem(int* alive, int kind, const char* name,
                                             std::uint16_t id = 0) {
    auto item = std::make_unique<CClipboardItem>();
    // The item takes over the function, so from here its lifetime decides when the counter drops.
    item->Set(std::make_unique<CountedFunction>(alive, id), kind, name);
    return item;
}

// A list item of `members` function items and, inside its last member, a list of two more.
std::unique_ptr<CClipboardItem> NestedList(int* alive, int members) {
    // The lists hold owning pointers and are therefore moved, never copied. With members = 10 this
    // makes 12 counted functions but 11 top-level elements, the nested list counting as one.
    CClipList list;
    for (int i = 0; i < members; ++i) {
        list.push_back(FunctionItem(alive, CLIP_EQ_FUNCTION, "PE", static_cast<std::uint16_t>(i)));
    }
    CClipList inner;
    inner.push_back(FunctionItem(alive, CLIP_EQ_FUNCTION, "Bass"));
    inner.push_back(FunctionItem(alive, CLIP_EQ_FUNCTION, "Treble"));
    auto shelving = std::make_unique<CClipboardItem>();
    shelving->Set(std::move(inner), CLIP_XO_SHELVING, "Shelving");
    list.push_back(std::move(shelving));
    auto item = std::make_unique<CClipboardItem>();
    item->Set(std::move(list), CLIP_EQ_LIST, "All");
    return item;
}

TEST(SettingsClipboard, EmptyReportsNothing) {
    CSettingsClipboard clipboard;
    EXPECT_EQ(clipboard.GetKind(), CLIP_NONE);
    EXPECT_EQ(clipboard.GetName(), "...");
    EXPECT_EQ(clipboard.GetData(), nullptr);
    EXPECT_EQ(clipboard.GetItem(), nullptr);

    // An item that was never set reports the same kind and name as an empty clipboard.
    const CClipboardItem fresh;
    EXPECT_EQ(fresh.GetKind(), CLIP_NONE);
    EXPECT_EQ(fresh.GetName(), "...");
    EXPECT_EQ(fresh.ElementCount(), 0u);
}

TEST(SettingsClipboard, ANewItemReplacesAndFreesTheOldOneListsWithAllTheirMembers) {
    // Declared outside the block, because the clipboard's destructor still counts down when the
    // block ends.
    int alive = 0;
    {
        CSettingsClipboard clipboard;
        clipboard.SetItem(NestedList(&alive, 10));
        EXPECT_EQ(alive, 12);
        EXPECT_EQ(clipboard.GetKind(), CLIP_EQ_LIST);
        EXPECT_EQ(clipboard.GetName(), "All");
        ASSERT_NE(clipboard.GetItem()->List(), nullptr);
        EXPECT_EQ(clipboard.GetItem()->ElementCount(), 11u);
        // Members were given their index as id, so element 3 answers 3. Index 10 is the nested
        // list and 11 is one past the end; both give null instead of failing.
        EXPECT_EQ(clipboard.GetItem()->ElementFunction(3)->GetFunctionId(), 3);
        EXPECT_EQ(clipboard.GetItem()->ElementFunction(10), nullptr) << "a list, not a function";
        EXPECT_EQ(clipboard.GetItem()->ElementFunction(11), nullptr) << "beyond the list";

        // The new function raises the count to 13 until the old list goes with its 12, leaving 1.
        clipboard.SetItem(FunctionItem(&alive, CLIP_XO_GAIN, "Gain", 17));
        EXPECT_EQ(alive, 1) << "the list went with its members and theirs";
        EXPECT_EQ(clipboard.GetKind(), CLIP_XO_GAIN);
        EXPECT_EQ(clipboard.GetName(), "Gain");
        ASSERT_NE(clipboard.GetItem()->Function(), nullptr);
        // A lone function can be read like a list of one: it is element 0, while List and Delay
        // give null for the kinds not held.
        EXPECT_EQ(clipboard.GetItem()->ElementCount(), 1u);
        EXPECT_EQ(clipboard.GetItem()->ElementFunction(0)->GetFunctionId(), 17);
        EXPECT_EQ(clipboard.GetItem()->List(), nullptr);
        EXPECT_EQ(clipboard.GetItem()->Delay(), nullptr);
    }
    EXPECT_EQ(alive, 0) << "the clipboard frees its item";
}

TEST(SettingsClipboard, SettingAnItemFreesItsFormerDataAndReadingLeavesItInPlace) {
    int alive = 0;
    auto item = FunctionItem(&alive, CLIP_EQ_FUNCTION, "Equaliser");
    // Setting another type of data on the same item destroys the function at once; the item itself
    // lives on, now holding the delay.
    item->Set(CDelayClip{480, true}, CLIP_EQ_DELAY, "Delay");
    EXPECT_EQ(alive, 0);
    ASSERT_NE(item->Delay(), nullptr);
    EXPECT_EQ(item->Delay()->delay, 480u);
    EXPECT_TRUE(item->Delay()->bypassed);
    EXPECT_EQ(item->ElementCount(), 0u) << "a delay carries no function";

    CSettingsClipboard clipboard;
    clipboard.SetItem(std::move(item));
    // Reading gives the data itself, so one copy serves any number of pastes.
    const CClipboardItem::Data* first = clipboard.GetData();
    const CClipboardItem::Data* second = clipboard.GetData();
    // Equal addresses show that reading neither copies the data nor hands it over.
    EXPECT_EQ(first, second);
    EXPECT_EQ(clipboard.GetKind(), CLIP_EQ_DELAY);

    // A null item is the way to empty the clipboard; kind and name return to their defaults.
    clipboard.SetItem(nullptr);
    EXPECT_EQ(clipboard.GetKind(), CLIP_NONE);
    EXPECT_EQ(clipboard.GetName(), "...");
}

}  // namespace
