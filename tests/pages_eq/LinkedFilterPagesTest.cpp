// The equaliser's filter pages while both channels are linked: an edit goes to the first
// channel's DSP under the linked channel number, so that both channels' images take it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FilterPageSupport.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/HPLPForm.h"
#include "pages_eq/ParametricForm.h"
#include "pages_eq/ShelvingForm.h"

namespace {

class LinkedFilterPages;

struct Edit {
    const char* name;
    // Where the edit lands in a channel image: the first value and how many.
    std::size_t index;
    std::size_t values;
    // Opens the page and edits as the user does, up to the last frame the edit sends.
    std::function<void(LinkedFilterPages&)> run;
};

void PrintTo(const Edit& edit, std::ostream* os) { *os << edit.name; }

class LinkedFilterPages : public FilterPageTest, public ::testing::WithParamInterface<Edit> {
  public:
    using FilterPageTest::BYPASS_MASK_INDEX;
    using FilterPageTest::Click;
    using FilterPageTest::ClickUp;

    // Opens a page of class Page in a host of the given size against the active device.
    template <class Page>
    Page& Open(int width, int height) {
        auto* page = new Page(Host(width, height));
        page->SetSystem(system_.get());
        page->show();
        page->OnInitialUpdate();
        Flush();
        return *page;
    }
    // Until the glide the edit woke has sent its last step.
    template <class Page>
    void WaitForGlide(const Page& page) {
        ASSERT_TRUE(WaitUntil([&] { return !page.Worker().IsBusy(); }));
        Flush();
    }
    std::vector<std::uint16_t> Section(std::uint32_t image, const Edit& edit) const {
        return Words(image + 4 * static_cast<std::uint32_t>(edit.index), 2 * edit.values);
    }
};

TEST_P(LinkedFilterPages, AnEditReachesBothChannels) {
    const Edit& edit = GetParam();
    StartEqualiser();
    system_->SetActiveDevice(static_cast<std::uint16_t>(device_->GetSlotIndex()), 2, false);
    Flush();
    ASSERT_EQ(device_->GetSelectedChannel(), 2);
    const std::vector<std::uint16_t> first = Section(SimulatedEqualiserPeer::CHANNEL0_IMAGE, edit);
    const std::vector<std::uint16_t> second = Section(SimulatedEqualiserPeer::CHANNEL1_IMAGE, edit);

    edit.run(*this);

    const std::vector<std::uint16_t> firstAfter =
        Section(SimulatedEqualiserPeer::CHANNEL0_IMAGE, edit);
    EXPECT_NE(firstAfter, first) << "the first channel took the edit";
    EXPECT_NE(Section(SimulatedEqualiserPeer::CHANNEL1_IMAGE, edit), second)
        << "the second channel took the edit";
    EXPECT_EQ(Section(SimulatedEqualiserPeer::CHANNEL1_IMAGE, edit), firstAfter)
        << "both channels hold the same";
}

using Shelf = CShelvingForm::Shelf;
using Pass = CHPLPForm::Pass;
constexpr std::size_t BYPASS_MASK = LinkedFilterPages::BYPASS_MASK_INDEX;

const Edit EDITS[] = {
    {"ParametricGainStep", 105 + 4 * 2, 4,
     [](LinkedFilterPages& t) {
         LinkedFilterPages::ClickUp(t.Open<CParametricForm>(340, 280).Box(3, ParametricRole::Gain));
     }},
    {"ParametricBandSwitchedOff", BYPASS_MASK, 1,
     [](LinkedFilterPages& t) {
         LinkedFilterPages::Click(t.Open<CParametricForm>(340, 280).OnOff(3));
     }},
    {"BassGainStep", 165, 5,
     [](LinkedFilterPages& t) {
         auto& page = t.Open<CShelvingForm>(260, 180);
         LinkedFilterPages::ClickUp(page.GainBox(Shelf::Bass));
         t.WaitForGlide(page);
     }},
    {"TrebleSwitchedOff", BYPASS_MASK, 1,
     [](LinkedFilterPages& t) {
         LinkedFilterPages::Click(t.Open<CShelvingForm>(260, 180).OnOff(Shelf::Treble));
     }},
    {"HighPassFrequencyStep", 145, 10,
     [](LinkedFilterPages& t) {
         auto& page = t.Open<CHPLPForm>(360, 300);
         LinkedFilterPages::ClickUp(page.FrequencyBox(Pass::High));
         t.WaitForGlide(page);
     }},
    {"LowPassSwitchedOff", BYPASS_MASK, 1,
     [](LinkedFilterPages& t) {
         LinkedFilterPages::Click(t.Open<CHPLPForm>(360, 300).OnOff(Pass::Low));
     }},
};

INSTANTIATE_TEST_SUITE_P(Pages, LinkedFilterPages, ::testing::ValuesIn(EDITS),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
