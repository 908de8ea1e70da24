// The Edit menu's settings copy and paste on an equaliser processor (a simulated M20 on a
// pseudo-terminal, through the product's port and bus worker): a copy of the blocks of one
// channel pastes onto the channel selected at the time of the paste.
#include <gtest/gtest.h>

#include "EqualiserProgram.h"
#include "app/CommandIds.h"
#include "model/DSPFunction.h"

namespace {

using EqualiserClipboard = EqualiserProgram;

// Nothing has been copied since the start, so the paste entry is disabled and has dots where a
// name would stand, while copying is already on offer.
TEST_F(EqualiserClipboard, AnEmptyClipboardOffersNoPaste) {
    StartEqualiser();
    const CommandUi paste = Ui(ID_PASTE_SETTINGS);
    EXPECT_EQ(paste.Enabled(), std::optional<bool>(false));
    EXPECT_EQ(paste.Text(), std::optional<QString>("Paste ..."));
    EXPECT_EQ(Ui(ID_COPY_ALL_ABOVE).Enabled(), std::optional<bool>(true));
}

TEST_F(EqualiserClipboard, AllAbovePastesEveryBlockAndTheDelayOntoTheSelectedChannel) {
    StartEqualiser();
    SelectChannel(0);
    // Two bands far apart, the gains and the delay are given settings of their own, so that the
    // paste has something to carry over from different places in the list.
    Function<CParametricFunction>(0, 3).SetParams(1250.0, -6.0, 2.5);
    Function<CParametricFunction>(0, 10).SetParams(9000.0, 4.0, 1.0);
    Function<CGainFunction>(0, eq::FUNC_GAIN).SetGains(-3.0, -9.0);
    EQAccess(&System()).State()->SetDelay(1440, false);
    const auto band3 = Band(0, 3);
    const auto band10 = Band(0, 10);
    const auto gains = Gains(0);
    // The channels must differ before the paste; otherwise the comparisons below would hold even
    // if nothing were pasted.
    ASSERT_NE(Band(1, 3), band3);

    ASSERT_TRUE(Router().Execute(ID_COPY_ALL_ABOVE));
    ASSERT_EQ(Clipboard().GetKind(), CLIP_EQ_LIST);
    EXPECT_EQ(Clipboard().GetName(), "All");
    const CClipList* list = Clipboard().GetItem()->List();
    ASSERT_NE(list, nullptr);
    // The last three of the 19 items are the gain at index 16, the hard limiter at 17 and the
    // delay at 18. The delay has a clipboard kind of its own and is not copied as a function.
    ASSERT_EQ(list->size(), 19u);
    EXPECT_EQ(list->front()->GetName(), "Equaliser");
    EXPECT_EQ((*list)[16]->GetName(), "Gain");
    EXPECT_EQ((*list)[17]->GetName(), "HardLimiter");
    EXPECT_EQ(list->back()->GetKind(), CLIP_EQ_DELAY);
    // The menu text takes in the clipboard item's name, here "All".
    EXPECT_EQ(Ui(ID_PASTE_SETTINGS).Text(), std::optional<QString>("Paste All"));

    SelectChannel(1);
    ASSERT_EQ(Ui(ID_PASTE_SETTINGS).Enabled(), std::optional<bool>(true));
    ASSERT_TRUE(Router().Execute(ID_PASTE_SETTINGS));
    EXPECT_EQ(Band(1, 3), band3);
    EXPECT_EQ(Band(1, 10), band10);
    EXPECT_EQ(Gains(1), gains);
    EXPECT_EQ(EQAccess(&System()).State()->GetDelay(), 1440u);
    EXPECT_TRUE(ui_.Messages().empty()) << "no failure";

    // What the processor holds, read back.
    EQAccess(&System()).Active()->ReloadConfiguration();
    // The first and third values are compared relatively: 1250 may be off by 1.25 and 2.5 by
    // 0.025. The second needs an absolute limit of 0.01, because it can be zero or negative, and a
    // limit scaled by -6 could never be met.
    const auto near = [](const std::array<double, 3>& got, const std::array<double, 3>& want) {
        return std::abs(got[0] - want[0]) < want[0] * 1e-3 && std::abs(got[1] - want[1]) < 1e-2 &&
               std::abs(got[2] - want[2]) < want[2] * 1e-2;
    };
    EXPECT_TRUE(near(Band(1, 3), band3));
}

TEST_F(EqualiserClipboard, ASingleBandCopyPastesAsOftenAsAsked) {
    StartEqualiser();
    SelectChannel(0);
    Function<CParametricFunction>(0, 2).SetParams(400.0, 5.0, 3.0);
    ASSERT_TRUE(Router().Execute(ID_COPY_PARAMETRIC_2));
    EXPECT_EQ(Clipboard().GetKind(), CLIP_EQ_FUNCTION);
    EXPECT_EQ(Clipboard().GetName(), "P2");
    SelectChannel(1);
    ASSERT_TRUE(Router().Execute(ID_PASTE_SETTINGS));
    EXPECT_EQ(Band(1, 2), Band(0, 2));
    // Channel 1 is moved away from the copied values, so the second paste has to write them again
    // to pass.
    Function<CParametricFunction>(1, 2).SetParams(100.0, 0.0, 1.0);
    ASSERT_TRUE(Router().Execute(ID_PASTE_SETTINGS));
    EXPECT_EQ(Band(1, 2), Band(0, 2)) << "the item stays on the clipboard";
}

// A function the device does not have stops the paste with the message; what went before it
// stays applied.
TEST_F(EqualiserClipboard, APasteThatFailsSaysSoAndKeepsWhatWentBefore) {
    StartEqualiser();
    SelectChannel(0);
    Function<CParametricFunction>(0, 4).SetParams(640.0, -2.0, 2.0);
    ASSERT_TRUE(Router().Execute(ID_COPY_PARAMETRIC_ALL));
    const CClipList* bands = Clipboard().GetItem()->List();
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(Clipboard().GetName(), "All Parameteric");
    EXPECT_EQ(bands->front()->GetName(), "Parametric");

    // A function whose id, 99, finds no counterpart in the device, which is what makes the paste
    // fail.
    struct Stranger : CDSPFunction {
        Stranger() { functionId_ = 99; }
    };
    CClipList list;
    auto band = std::make_unique<CClipboardItem>();
    // Item 3 of the list is band 4, since the bands count from 1. It is cloned because `bands`
    // points into the clipboard's present item, which SetItem replaces below; do not use `bands`
    // after that.
    band->Set((*bands)[3]->Function()->Clone(), CLIP_EQ_FUNCTION, "P4");
    // The valid band goes in ahead of the stranger: only in this order can the test see that it
    // was applied before the paste stopped.
    list.push_back(std::move(band));
    auto stranger = std::make_unique<CClipboardItem>();
    stranger->Set(std::make_unique<Stranger>(), CLIP_EQ_FUNCTION, "?");
    list.push_back(std::move(stranger));
    auto item = std::make_unique<CClipboardItem>();
    item->Set(std::move(list), CLIP_EQ_LIST, "Mixed");
    Clipboard().SetItem(std::move(item));

    SelectChannel(1);
    // Execute returns true although the paste fails: it tells that the command was carried out,
    // and the failure is reported through the message alone.
    ASSERT_TRUE(Router().Execute(ID_PASTE_SETTINGS));
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, "Paste failed because of communcation error with the device");
    EXPECT_EQ(Band(1, 4), Band(0, 4));
}

}  // namespace
