#pragma once

#include <array>
#include <cstdint>

#include "model/xover/TrellLinkTable.h"
#include "model/xover/TrellOwnerLocks.h"

class CTrellDevice;

// What the preset-owner dialog edits: the lock of every block of every channel, the channel
// names and input selectors, and the device-wide locks, on copies of the device's owner
// records and of its link table. A lock set on a block spreads to the same block of every
// channel linked with it for that function. No widgets: the dialog and its strips show it.
//
// Channels here count from 0: inputs 0-3 (A-D), outputs 0-7 (1-8).
class CPresetOwnerState {
  public:
    enum class InputBlock { Delay, EQ, Par, Shelv, Gain, Mute, Lock, Count };
    enum class OutputBlock {
        Delay,
        Align,
        Hp,
        Lp,
        Shelv,
        Par,
        Gain,
        Polarity,
        Lim,
        Mute,
        Aes,
        Lock,
        Count
    };
    // The device-wide toggles in the order of the global byte's bits 0-6.
    enum class GlobalLock { Label, InputOutput, Groundlift, EqQ, Led, Linking, LimOv, Count };
    // What a strip reports after a click; each spreads along its own links.
    enum class Change {
        Delay,
        EQ,
        Parametric,
        Shelving,
        HpLp,
        Gain,
        Limiter,
        Polarity,
        Mute,
        LockToggled,
        OutputMode
    };

    static constexpr int INPUTS = CTrellLinkTable::INPUTS;
    static constexpr int OUTPUTS = CTrellLinkTable::OUTPUTS;

    CPresetOwnerState() = default;
    // The device's records, global byte and links as they are now.
    explicit CPresetOwnerState(const CTrellDevice& device);

    void SetLinks(const CTrellLinkTable& links) { links_ = links; }
    void SetGlobalByte(std::uint8_t global);
    // Reading a record: a non-zero byte (or band mask) shows its lock set; "Shelv" is set when
    // either shelf is; an output's channel button is recomputed, not read.
    void ReadInput(int input, const CTrellOwnerLocks::InputRecord& record);
    void ReadOutput(int output, const CTrellOwnerLocks::OutputRecord& record);

    bool Input(int input, InputBlock block) const;
    void SetInput(int input, InputBlock block, bool locked);
    bool Output(int output, OutputBlock block) const;
    void SetOutput(int output, OutputBlock block, bool locked);
    bool InputName(int input) const;
    void SetInputName(int input, bool locked);
    // The selector lock of a pair of inputs: 0 for A and B, 1 for C and D.
    bool Selector(int pair) const;
    void SetSelector(int pair, bool locked);
    bool Global(GlobalLock lock) const;
    void SetGlobal(GlobalLock lock, bool locked);

    // Set when the input's name, selector, every block and its lock toggle are.
    bool InputChannel(int input) const;
    // Set when every block of the output (AES on the outputs that have it) and its lock
    // toggle are.
    bool OutputChannel(int output) const;
    // Only the second output of each pair (2, 4, 6, 8) has an AES lock.
    static bool HasAes(int output) { return output % 2 == 1; }

    // Spreads a strip's change along the links of the changed function.
    void SpreadInput(int input, Change change);
    void SpreadOutput(int output, Change change);
    // A click on an input's channel button: the input's name, selector, blocks and lock toggle
    // all take the opposite of the button's state, and the changes spread.
    void ToggleInputChannel(int input);

    // The dialog's state in the device's formats; bit 7 of the global byte stays as given.
    std::uint8_t FillGlobalLocks(std::uint8_t given) const;
    CTrellOwnerLocks::InputRecord FillInputLocks(int input) const;
    CTrellOwnerLocks::OutputRecord FillOutputLocks(int output) const;

  private:
    using InputLocks = std::array<bool, static_cast<std::size_t>(InputBlock::Count)>;
    using OutputLocks = std::array<bool, static_cast<std::size_t>(OutputBlock::Count)>;

    // Copies blocks of `channel` to every other member of its group of function `id`.
    void SpreadInputBlocks(int input, int id, std::initializer_list<InputBlock> blocks);
    void SpreadOutputBlocks(int output, int id, std::initializer_list<OutputBlock> blocks);

    std::array<InputLocks, INPUTS> inputs_{};
    std::array<OutputLocks, OUTPUTS> outputs_{};
    std::array<bool, INPUTS> names_{};
    std::array<bool, 2> selectors_{};
    std::array<bool, static_cast<std::size_t>(GlobalLock::Count)> global_{};
    CTrellLinkTable links_;
};
