// The stand-in images compiled into the program, as the core finds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/StandInImages.h"
#include "platform/qt/QtResourceStore.h"

namespace {

TEST(QtResourceStoreTest, FindsTheStandInImagesBuiltIntoTheProgram) {
    const QtResourceStore store;
    const auto input = store.Find("LDR", 278);
    const auto output = store.Find("LDR", 279);
    const auto firmware = store.Find("FIRMWARE", 296);
    // Stops the test when a lookup finds nothing, because the comparisons below dereference all
    // three results.
    ASSERT_TRUE(input && output && firmware);
    EXPECT_EQ(*input, standin::DspProgram(278));
    EXPECT_EQ(*output, standin::DspProgram(279));
    for (std::uint16_t id : {standin::EQ_PROGRAM0_ID, standin::EQ_PROGRAM1_ID}) {
        const auto program = store.Find("LDR", id);
        ASSERT_TRUE(program) << id;
        EXPECT_EQ(*program, standin::DspProgram(id));
    }
    // The generator returns text and the store returns bytes, so the string is copied into a byte
    // vector before the two are compared.
    const std::string text = standin::FrontFirmware();
    EXPECT_EQ(*firmware, std::vector<std::uint8_t>(text.begin(), text.end()));
    for (std::uint16_t id : standin::CONTROLLER_IDS) {
        const auto controller = store.Find("FIRMWARE", id);
        ASSERT_TRUE(controller) << id;
        const std::string image = standin::ControllerFirmware(id);
        EXPECT_EQ(*controller, std::vector<std::uint8_t>(image.begin(), image.end())) << id;
    }
}

}  // namespace
