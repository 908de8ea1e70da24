// The MIDI page: one row per slot, the equaliser's display lines and MIDI channel.
#include <gtest/gtest.h>

#include <QLabel>

#include "EQMemoryImage.h"
#include "EQPageFixture.h"
#include "controls/SpinValueCtrl.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "pages_eq/MIDIForm.h"
#include "pages_eq/SetupLogic.h"

namespace {

// Checks how the MIDI page and the row helpers behind it turn a slot's device into two display
// lines and a channel number. The channel is 0-based in the processor's state block and 1-based in
// the row, the box and GetMidiChannel, so the tests look at both sides of that conversion. Slots
// without an equaliser must give empty rows and refuse to store.
constexpr std::uint32_t MIDI_WORD = 57;

class MidiPage : public EQPageTest {
  protected:
    CMIDIForm* MakePage() {
        auto* page = new CMIDIForm(Host(310, 440));
        page->SetSystem(system_.get());
        // Runs after SetSystem, so that the page has its devices at hand when it first fills the
        // rows.
        page->OnInitialUpdate();
        page->show();
        return page;
    }
};

TEST_F(MidiPage, AnEqualisersRowShowsItsLinesAndChannel) {
    CEQDevice& device = StartEqualiser();
    peer_.SetWords(SimulatedEqualiserPeer::STATE_BLOCK + 2 * MIDI_WORD, {4});
    // The word was written straight into the simulated processor; this reread brings it into the
    // device's own copy, from which the row is built.
    device.GetEQState()->ReadStateBlock();
    const int slot = device.GetSlotIndex();
    const MidiRow row = MidiRowOf(system_.get(), slot);
    EXPECT_TRUE(row.enabled);
    // Both lines keep the padding of a 16-character display line, so the blanks belong to the
    // expected text.
    EXPECT_EQ(row.line1, "      Nolt      ");
    EXPECT_EQ(row.line2, "    Corvane-M   ");
    EXPECT_EQ(row.channel, 5) << "0-based in the block";

    CMIDIForm* page = MakePage();
    EXPECT_TRUE(page->ChannelBox(slot)->isEnabled());
    EXPECT_EQ(page->ChannelBox(slot)->Text(), "5");
    EXPECT_EQ(page->FirstLine(slot)->text(), "      Nolt      ");
    EXPECT_EQ(page->SecondLine(slot)->text(), "    Corvane-M   ");
    for (int k = 0; k < MIDI_ROWS; ++k) {
        if (k == slot) continue;
        EXPECT_FALSE(page->ChannelBox(k)->isEnabled()) << k;
        EXPECT_FALSE(page->FirstLine(k)->isEnabled()) << k;
        // Unlike the channel box and the first line, the second line stays enabled in an empty
        // row.
        EXPECT_TRUE(page->SecondLine(k)->isEnabled()) << k;
        EXPECT_TRUE(page->FirstLine(k)->text().isEmpty()) << k;
    }
}

TEST_F(MidiPage, ChannelSixteenStoresFifteen) {
    CEQDevice& device = StartEqualiser();
    const int slot = device.GetSlotIndex();
    CMIDIForm* page = MakePage();
    CSpinValueCtrl* box = page->ChannelBox(slot);
    box->SetValue(16);
    // Stands for the user's edit: the signal carries the box's own id, and the store is expected
    // after it.
    emit box->Command(box->ControlId());
    EXPECT_EQ(device.GetEQState()->GetMidiChannel(), 16);
    EXPECT_EQ(StateWord(peer_, MIDI_WORD), 15);
    // A box of an empty slot stores nothing anywhere.
    const int other = (slot + 1) % MIDI_ROWS;
    // The modulo above wraps the last slot round to row 0, so the index stays valid wherever the
    // equaliser sits.
    EXPECT_FALSE(StoreMidiChannel(system_.get(), other, 3));
    EXPECT_EQ(StateWord(peer_, MIDI_WORD), 15);
}

TEST_F(MidiPage, ACrossoverOrNoDeviceGivesAnEmptyDisabledRow) {
    StartCrossover();
    CMIDIForm* page = MakePage();
    page->OnActiveDeviceChanged(0);
    EXPECT_TRUE(page->isEnabled()) << "the page hears every device class";
    for (int k = 0; k < MIDI_ROWS; ++k) {
        // Covers the crossover's own slot as well as the vacant ones: both must give the same
        // empty row.
        const MidiRow row = MidiRowOf(system_.get(), k);
        EXPECT_FALSE(row.enabled) << k;
        EXPECT_TRUE(row.line1.empty() && row.line2.empty()) << k;
        EXPECT_FALSE(page->ChannelBox(k)->isEnabled()) << k;
        EXPECT_TRUE(page->FirstLine(k)->text().isEmpty()) << k;
    }
    EXPECT_FALSE(StoreMidiChannel(system_.get(), 0, 16));
}

}  // namespace
