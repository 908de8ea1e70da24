/*
 * Works out the gain page's strip positions and link colours and turns the limiter boxes into a
 * record, without touching a widget.
 */
#include "pages_xover/TrellGainLogic.h"

#include "pages_xover/TrellChannelColors.h"

ColorRef LinkGroupColour(const Channel& channel, std::uint8_t linkMask) {
    // Mask 0b0110 gives k = 1, so a linked output takes colour 4 + 1 = 5; an empty mask leaves the
    // channel's own index.
    int k = channel.Index();
    for (int bit = 0; bit < 8; ++bit) {
        if ((linkMask >> bit & 1u) != 0) {
            k = bit;
            break;
        }
    }
    return TrellChannelColor(channel.IsInput() ? k : channel.Counts().inputSlots + k);
}

GainPageLayout MakeGainPageLayout(int inputs, int outputs) {
    GainPageLayout layout;
    const ChannelCounts& family = TRELL_SLOTS;
    const int outputsLeft =
        inputs == 2 ? GainPageLayout::TWO_INPUTS_LEFT : GainPageLayout::OUTPUTS_LEFT;
    int lastRight = 0;
    for (const Channel& channel : AllChannels(family)) {
        const auto c = static_cast<std::size_t>(channel.Global());
        const int from = channel.IsInput() ? GainPageLayout::INPUTS_LEFT : outputsLeft;
        layout.left[c] = from + GainPageLayout::FRAME_WIDTH * channel.Index();
        layout.shown[c] = channel.Index() < (channel.IsInput() ? inputs : outputs);
        // Channels come in global order, so the last shown output sets the right edge.
        if (channel.IsOutput() && layout.shown[c])
            lastRight = layout.left[c] + GainPageLayout::STRIP_WIDTH;
    }
    layout.windowRight = lastRight + GainPageLayout::WINDOW_MARGIN;
    return layout;
}

LimiterRecord BuildLimiterRecord(LimiterBoxes& boxes, bool automatic) {
    // The caller's box is changed too: an attack of 2 makes the release 32.
    if (automatic) boxes.release = AutomaticRelease(boxes.attack);
    return {boxes.ov, boxes.thresholdDbu - THRESHOLD_DBU_OFFSET, boxes.attack, boxes.release,
            automatic};
}
