// The Mute button of every input and output strip of each model mutes exactly its own channel.
#include <QTest>
#include <string>
#include <vector>

#include "XoverFixture.h"
#include "bus/Opcodes.h"
#include "controls/StateButton.h"
#include "model/xover/TrellDevice.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"

namespace {

constexpr std::uint32_t MUTE_WORD = 0x400400 + 0x120;  // in the setup block

// One channel of one model; each case becomes a test of its own with a freshly started page.
struct MuteCase {
    const char* model;
    std::uint16_t type;
    bool input;
    int index;  // input 0-3 (A-D) or output 0-7 (1-8)
};

// Builds names such as R10_InputA or R40_Output8. They must be unique and hold only letters,
// digits and underscores, because they become part of the test name.
std::string CaseName(const MuteCase& c) {
    return std::string(c.model) + (c.input ? "_Input" : "_Output") +
           (c.input ? std::string(1, static_cast<char>('A' + c.index))
                    : std::to_string(c.index + 1));
}

void PrintTo(const MuteCase& c, std::ostream* os) { *os << CaseName(c); }

// Every channel of each model: R10 2 and 4, R20 2 and 6, R40 4 and 8.
std::vector<MuteCase> AllChannels() {
    struct Model {
        const char* name;
        std::uint16_t type;
        int inputs;
        int outputs;
    };
    std::vector<MuteCase> cases;
    // Gives 6 + 8 + 12 = 26 cases, inputs before outputs within each model.
    for (const Model& m : {Model{"R10", DEVICE_TYPE_R10, 2, 4}, Model{"R20", DEVICE_TYPE_R20, 2, 6},
                           Model{"R40", DEVICE_TYPE_R40, 4, 8}}) {
        for (int i = 0; i < m.inputs; ++i) cases.push_back({m.name, m.type, true, i});
        for (int j = 0; j < m.outputs; ++j) cases.push_back({m.name, m.type, false, j});
    }
    return cases;
}

class StripMute : public XoverPageTest, public ::testing::WithParamInterface<MuteCase> {
  protected:
    CStateButton* MuteButton(const MuteCase& c) const {
        return c.input ? page_->InputStrip(c.index)->Button(CTrellInputStrip::BUTTON_MUTE)
                       : page_->OutputStrip(c.index)->Button(CTrellOutputStrip::BUTTON_MUTE);
    }
    bool Lit(const MuteCase& c) const {
        return c.input ? page_->InputStrip(c.index)->IsMuteLit()
                       : page_->OutputStrip(c.index)->IsMuteLit();
    }
};

TEST_P(StripMute, TogglesExactlyItsOwnChannel) {
    const MuteCase c = GetParam();
    Start(c.type);
    // Inputs take mask bits 0 to 3 and outputs start at bit 4 on each model, even where there are
    // only two inputs. Output index 7 is therefore bit 11, 0x0800.
    const auto bit = static_cast<std::uint16_t>(1u << (c.input ? c.index : 4 + c.index));
    // The test works from whatever mask the simulator starts with, so it does not depend on
    // channels being unmuted at first.
    const std::uint16_t before = simulator_->GetTrellState()->GetMuteMask();
    ASSERT_EQ(Lit(c), (before & bit) != 0);
    ASSERT_TRUE(MuteButton(c)->isVisible());

    // XOR flips just the one bit: from 0x0000, input B gives 0x0002 and then 0x0000 again.
    // Comparing whole masks also shows that no other channel changed.
    for (const std::uint16_t expected :
         {static_cast<std::uint16_t>(before ^ bit), before}) {  // on, then off again
        QTest::mouseClick(MuteButton(c), Qt::LeftButton);
        Flush();
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(simulator_->Frames(OP_MUTE_MASK).empty());
        EXPECT_EQ(simulator_->Frames(OP_MUTE_MASK).back(),
                  simulator_->Expected(OP_MUTE_MASK, {expected}));
        // The mask must agree in the frame sent, in the simulator's memory and in the device's
        // state, and then on the button's lamp.
        EXPECT_EQ(SimulatorWords(MUTE_WORD, 1).at(0), expected);
        EXPECT_EQ(simulator_->GetTrellState()->GetMuteMask(), expected);
        EXPECT_EQ(Lit(c), (expected & bit) != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChannel, StripMute, ::testing::ValuesIn(AllChannels()),
                         [](const ::testing::TestParamInfo<MuteCase>& info) {
                             return CaseName(info.param);
                         });

}  // namespace
