// A crossover page's glide as the processor receives it: every step is one section write, and
// the values each write carries follow the glide rule step by step.
#include <QAbstractButton>
#include <QButtonGroup>
#include <algorithm>
#include <cmath>
#include <vector>

#include "BlockEditorSupport.h"
#include "bus/Opcodes.h"
#include "controls/SpinValueCtrl.h"
#include "model/ConfigImage.h"
#include "model/ShelvingDesign.h"
#include "model/ShelvingFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/Trell_PPageShelving.h"
#include "support/FrameBuilder.h"

namespace {

// A section write to any of the processor's DSPs, bypassed or not.
bool IsSectionWrite(std::uint16_t opcode) {
    const auto within = [opcode](std::uint16_t first) {
        return opcode >= first && opcode < first + 3;
    };
    return within(OP_XO_WRITE_SECTIONS) || within(OP_XO_WRITE_SECTIONS_BYPASSED);
}

class GlideFrames : public BlockEditorTest {
  protected:
    CShelvingFunction* Shelf(int channel, int id) {
        return dynamic_cast<CShelvingFunction*>(
            system_->GetFunction(-1, static_cast<std::uint16_t>(channel),
                                 static_cast<std::uint16_t>(id), xo::CLASS_MASK));
    }
    // The low shelf each section write since the last Clear carries, in the order sent (the
    // processor's polls in between left out).
    std::vector<ShelfParams> SentShelves() const {
        std::vector<ShelfParams> shelves;
        for (const auto& frame : simulator_->AllFrames()) {
            const std::vector<std::uint16_t> w = FrameBuilder::Words(frame);
            // Header, payload, payload sum: the shelf's five values end the payload.
            if (w.size() < 5 + 10 + 1 || !IsSectionWrite(OpcodeOf(w[2]))) continue;
            const auto end = w.end() - 1;
            const ConfigImage values(std::vector<std::uint16_t>(end - 10, end));
            shelves.push_back(RecoverLowShelf(values.Floats<5>(0)));
        }
        return shelves;
    }
};

TEST_F(GlideFrames, AShelfGlideSendsOneWritePerStepOfTheRule) {
    Start();
    auto* bass = Shelf(1, xo::FUNC_BASS);
    auto* treble = Shelf(1, xo::FUNC_TREBLE);
    ASSERT_NE(bass, nullptr);
    ASSERT_NE(treble, nullptr);
    bass->SetParams(100.0, 0.0, 1);
    treble->SetParams(4000.0, 0.0, 2);  // matches its boxes: not glided
    auto page = std::make_unique<CTrell_PPageShelving>(1, system_.get());
    page->OnInitDialog();
    Flush();
    simulator_->Clear();

    // 1000 Hz, -12 dB and 12 dB per octave, then the edit that starts the glide.
    page->BassSlope()->button(1)->setChecked(true);
    page->BassFrequency()->SetValue(1000.0);
    page->BassGain()->SetValue(-12.0);
    page->OnCommand(CTrell_PPageShelving::ID_BASS_FREQUENCY);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<ShelfParams> sent = SentShelves();
        return !sent.empty() && std::abs(sent.back().frequency - 1000.0) < 0.5 &&
               std::abs(sent.back().gain + 12.0) < 1e-3;
    }));
    Flush();
    // Frequency up by a quarter a step, gain down by 3 dB a step, the order with the first.
    const std::vector<ShelfParams> sent = SentShelves();
    ASSERT_EQ(sent.size(), 11u);
    for (std::size_t k = 0; k < sent.size(); ++k) {
        const double n = static_cast<double>(k + 1);
        const double frequency = std::min(100.0 * std::pow(1.25, n), 1000.0);
        const double gain = std::max(-3.0 * n, -12.0);
        EXPECT_NEAR(sent[k].frequency, frequency, 1e-3 * frequency) << k;
        EXPECT_NEAR(sent[k].gain, gain, 1e-3) << k;
        EXPECT_EQ(sent[k].order, 2) << k;
    }
}

}  // namespace
