// The page kit's channel value over the three crossover models, and the typed device access
// without a device.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/kit/Channel.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "support/FakeUiServices.h"

namespace {

// One crossover model with the inputs and outputs it really has; the family's slots are the same
// for all three.
struct Model {
    const char* name;
    std::uint16_t type;
    int inputs;
    int outputs;
};

// GoogleTest finds this by its name and prints the model's name in failure messages instead of raw
// bytes.
void PrintTo(const Model& model, std::ostream* os) { *os << model.name; }

class CrossoverChannels : public ::testing::TestWithParam<Model> {};

TEST_P(CrossoverChannels, InputsAndOutputsMapToTheFamilysGlobalChannels) {
    const Model model = GetParam();
    // Built without a system, as the counts come from the device type alone.
    const CTrellDevice device(nullptr, 101, model.type);
    const ChannelCounts counts = DeviceFamily<CTrellDevice>::CountsOf(device);
    // The first two numbers are the family's slots, 4 inputs and 8 outputs, the last two what this
    // model has: {4, 8, 2, 4} for the R10.
    EXPECT_EQ(counts, (ChannelCounts{4, 8, model.inputs, model.outputs}));

    // Inputs A-D are channels 0-3 and outputs 1-8 channels 4-11 on every model; the model
    // has the first of each.
    for (int i = 0; i < 4; ++i) {
        // A channel exists for each slot, even one the model lacks: input 2 of an R10 is valid but
        // not InModel().
        const std::optional<Channel> input = Channel::Input(i, counts);
        ASSERT_TRUE(input) << i;
        EXPECT_TRUE(input->IsInput());
        EXPECT_EQ(input->Index(), i);
        EXPECT_EQ(input->Global(), i);
        EXPECT_EQ(input->InModel(), i < model.inputs) << i;
        EXPECT_EQ(Channel::FromGlobal(i, counts), input);
    }
    for (int j = 0; j < 8; ++j) {
        const std::optional<Channel> output = Channel::Output(j, counts);
        ASSERT_TRUE(output) << j;
        EXPECT_TRUE(output->IsOutput());
        EXPECT_EQ(output->Index(), j);
        // Outputs follow the four input slots, so output 0 is global channel 4 even on a model
        // with two inputs.
        EXPECT_EQ(output->Global(), 4 + j);
        EXPECT_EQ(output->InModel(), j < model.outputs) << j;
        EXPECT_EQ(Channel::FromGlobal(4 + j, counts), output);
    }

    // Nothing outside the slots.
    for (const int i : {-1, 4}) EXPECT_FALSE(Channel::Input(i, counts)) << i;
    for (const int j : {-1, 8}) EXPECT_FALSE(Channel::Output(j, counts)) << j;
    for (const int g : {-1, 12}) EXPECT_FALSE(Channel::FromGlobal(g, counts)) << g;

    // Every slot once, in global order; the model's own are the ones it counts.
    const std::vector<Channel> all = AllChannels(counts);
    ASSERT_EQ(all.size(), 12u);
    int inModel = 0;
    for (std::size_t g = 0; g < all.size(); ++g) {
        EXPECT_EQ(all[g].Global(), static_cast<int>(g));
        // Counts the channels the model really has, for example 2 + 4 = 6 of the 12 on an R10.
        inModel += all[g].InModel() ? 1 : 0;
    }
    EXPECT_EQ(inModel, model.inputs + model.outputs);
    EXPECT_EQ(SideChannels(Channel::Side::Output, counts).size(), 8u);
}

// The generator at the end puts the model's name into the test name; GoogleTest requires such
// names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Models, CrossoverChannels,
                         ::testing::Values(Model{"R10", DEVICE_TYPE_R10, 2, 4},
                                           Model{"R20", DEVICE_TYPE_R20, 2, 6},
                                           Model{"R40", DEVICE_TYPE_R40, 4, 8}),
                         [](const ::testing::TestParamInfo<Model>& info) {
                             return std::string(info.param.name);
                         });

TEST(FamilyAccess, NoDeviceIsAnOrdinaryStateNotAnException) {
    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    const CSystem system(services);
    const Channel input = Channel::Input(0, TRELL_SLOTS).value();
    // Tries both ways of having no device: no system, and a system whose slots are empty. The cast
    // gives both list elements the same type, without which the list could not be deduced.
    for (const CSystem* on : {static_cast<const CSystem*>(nullptr), &system}) {
        const TrellAccess access(on);
        EXPECT_EQ(access.Active(), nullptr);
        EXPECT_EQ(access.At(0), nullptr);
        // MAX_DEVICES is one past the last slot and must give null like an empty one.
        EXPECT_EQ(access.At(MAX_DEVICES), nullptr);
        EXPECT_EQ(access.State(), nullptr);
        EXPECT_FALSE(access.Counts());
        EXPECT_EQ(access.Function(input, 0), nullptr);
    }
}

}  // namespace
