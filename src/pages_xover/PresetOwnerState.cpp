/*
 * Holds the preset owner's locks as plain flags between two conversions: the constructor unpacks
 * the device's records, and the Fill methods pack the flags again. In between, a setter changes
 * one flag and a Spread call copies it to the channels linked for that function, using a link
 * table copied at construction. Setting does not spread by itself, so the caller has to do both in
 * that order. Whether a whole channel is locked is not stored but worked out from its flags when
 * asked.
 */
#include "pages_xover/PresetOwnerState.h"

#include "model/xover/TrellDevice.h"
#include "pages_xover/TrellFunctionIds.h"

namespace {
constexpr std::uint8_t LOCKED = 1;
constexpr std::uint8_t ALL_OUTPUT_BANDS = 0xFF;
// A word over two record bytes: the low byte gets 0xFF and the high byte stays 0.
constexpr std::uint16_t ALL_INPUT_BANDS = 0x00FF;

template <class E>
constexpr std::size_t At(E e) {
    return static_cast<std::size_t>(e);
}
// Guards the channel accessors: an index out of range reads as unlocked, and writing to it does
// nothing. The spread methods rely on this for members of the other side.
bool IsInput(int input) { return input >= 0 && input < CPresetOwnerState::INPUTS; }
bool IsOutput(int output) { return output >= 0 && output < CPresetOwnerState::OUTPUTS; }
std::uint8_t Byte(bool locked) { return locked ? LOCKED : 0; }
}  // namespace

// Takes a snapshot, so links or locks changed on the device afterwards are not seen here.
CPresetOwnerState::CPresetOwnerState(const CTrellDevice& device) {
    // The link table as the device holds it, for every function a lock spreads along.
    for (int channel = 0; channel < CTrellLinkTable::CHANNELS; ++channel) {
        for (const int id : {xo::FUNC_GRAPHIC_EQ, xo::FUNC_PARAMETRIC, xo::FUNC_HIGH_PASS,
                             xo::FUNC_LOW_PASS, xo::FUNC_BASS, xo::FUNC_LIMITER, xo::FUNC_GAIN,
                             xo::FUNC_DELAY, xo::FUNC_MUTE, xo::FUNC_OUTPUT_SHELVING,
                             xo::FUNC_ALIGN_DELAY, xo::FUNC_POLARITY, xo::FUNC_CHANNEL}) {
            // A mask of 0 is not copied, which leaves the table's own initial entry for that
            // channel and function.
            if (const std::uint8_t mask = device.GetLinkMask(channel, id); mask != 0)
                links_.SetMask(channel, id, mask);
        }
    }
    SetGlobalByte(device.GetGlobalLocks());
    for (int i = 0; i < INPUTS; ++i) ReadInput(i, device.GetInputLocks(i));
    for (int o = 0; o < OUTPUTS; ++o) ReadOutput(o, device.GetOutputLocks(o));
    // The selector toggles show the first input of their pair.
    selectors_[0] = device.GetInputLocks(0)[2] != 0;
    selectors_[1] = device.GetInputLocks(2)[2] != 0;
}

// Bit n of the byte belongs to the GlobalLock with value n, so the order of that enum is part of
// the device format.
void CPresetOwnerState::SetGlobalByte(std::uint8_t global) {
    for (std::size_t bit = 0; bit < global_.size(); ++bit) global_[bit] = (global >> bit) & 1u;
}

// Reads the bytes that FillInputLocks writes, with two exceptions: byte 1 is derived from the
// other locks, and byte 2, the selector, belongs to a pair and is read by the constructor.
void CPresetOwnerState::ReadInput(int input, const CTrellOwnerLocks::InputRecord& record) {
    if (!IsInput(input)) return;
    InputLocks& locks = inputs_[static_cast<std::size_t>(input)];
    names_[static_cast<std::size_t>(input)] = record[0] != 0;
    locks[At(InputBlock::Delay)] = record[3] != 0;
    locks[At(InputBlock::EQ)] = record[4] != 0;
    // One flag stands for the whole block, so a single locked band is enough to set it. A record
    // with byte 5 at 0x04 reads as locked and is packed again as 0xFF.
    locks[At(InputBlock::Par)] = (record[5] | record[6]) != 0;
    locks[At(InputBlock::Shelv)] = (record[7] | record[8]) != 0;
    locks[At(InputBlock::Gain)] = record[9] != 0;
    locks[At(InputBlock::Mute)] = record[10] != 0;
    locks[At(InputBlock::Lock)] = record[11] != 0;
}

// Byte 0 carries two locks: the value 2 means Delay locked and Align free, 3 means both locked.
// Byte 11 is passed over because OutputChannel derives it.
void CPresetOwnerState::ReadOutput(int output, const CTrellOwnerLocks::OutputRecord& record) {
    if (!IsOutput(output)) return;
    OutputLocks& locks = outputs_[static_cast<std::size_t>(output)];
    locks[At(OutputBlock::Align)] = (record[0] & 1u) != 0;
    locks[At(OutputBlock::Delay)] = (record[0] & 2u) != 0;
    locks[At(OutputBlock::Hp)] = record[1] != 0;
    locks[At(OutputBlock::Lp)] = record[2] != 0;
    locks[At(OutputBlock::Shelv)] = (record[3] | record[4]) != 0;
    locks[At(OutputBlock::Par)] = record[5] != 0;
    locks[At(OutputBlock::Aes)] = record[6] != 0;
    locks[At(OutputBlock::Gain)] = record[7] != 0;
    locks[At(OutputBlock::Polarity)] = record[8] != 0;
    locks[At(OutputBlock::Lim)] = record[9] != 0;
    locks[At(OutputBlock::Mute)] = record[10] != 0;
    locks[At(OutputBlock::Lock)] = record[12] != 0;
}

bool CPresetOwnerState::Input(int input, InputBlock block) const {
    return IsInput(input) && inputs_[static_cast<std::size_t>(input)][At(block)];
}
void CPresetOwnerState::SetInput(int input, InputBlock block, bool locked) {
    if (IsInput(input)) inputs_[static_cast<std::size_t>(input)][At(block)] = locked;
}
bool CPresetOwnerState::Output(int output, OutputBlock block) const {
    return IsOutput(output) && outputs_[static_cast<std::size_t>(output)][At(block)];
}
void CPresetOwnerState::SetOutput(int output, OutputBlock block, bool locked) {
    if (IsOutput(output)) outputs_[static_cast<std::size_t>(output)][At(block)] = locked;
}
bool CPresetOwnerState::InputName(int input) const {
    return IsInput(input) && names_[static_cast<std::size_t>(input)];
}
void CPresetOwnerState::SetInputName(int input, bool locked) {
    if (IsInput(input)) names_[static_cast<std::size_t>(input)] = locked;
}
bool CPresetOwnerState::Selector(int pair) const {
    return pair >= 0 && pair < 2 && selectors_[static_cast<std::size_t>(pair)];
}
void CPresetOwnerState::SetSelector(int pair, bool locked) {
    if (pair >= 0 && pair < 2) selectors_[static_cast<std::size_t>(pair)] = locked;
}
// The lock indexes the array directly, so it must be a real setting and not Count.
bool CPresetOwnerState::Global(GlobalLock lock) const { return global_[At(lock)]; }
void CPresetOwnerState::SetGlobal(GlobalLock lock, bool locked) { global_[At(lock)] = locked; }

// True only if the name, the pair's selector and the listed blocks are all locked; one free block
// makes it false.
bool CPresetOwnerState::InputChannel(int input) const {
    if (!IsInput(input)) return false;
    // Bytes 0, 2, 3, 4, 5, 7, 9, 10 and 11 of the packed record.
    if (!InputName(input) || !Selector(input / 2)) return false;
    for (const InputBlock block :
         {InputBlock::Delay, InputBlock::EQ, InputBlock::Par, InputBlock::Shelv, InputBlock::Gain,
          InputBlock::Mute, InputBlock::Lock}) {
        if (!Input(input, block)) return false;
    }
    return true;
}

bool CPresetOwnerState::OutputChannel(int output) const {
    if (!IsOutput(output)) return false;
    for (std::size_t block = 0; block < At(OutputBlock::Count); ++block) {
        // An output without AES must not be held back by a lock that does not apply to it, so that
        // block is left out of the test.
        if (block == At(OutputBlock::Aes) && !HasAes(output)) continue;
        if (!outputs_[static_cast<std::size_t>(output)][block]) return false;
    }
    return true;
}

// Copies the input's present flags to the other members of its link group for function id, so
// unlocking spreads just as locking does. Inputs come first in the common channel numbering, hence
// the input index serves as the channel number unchanged.
void CPresetOwnerState::SpreadInputBlocks(int input, int id,
                                          std::initializer_list<InputBlock> blocks) {
    const int global = input;
    const std::uint8_t mask = links_.GetMask(global, id);
    for (const int member : CTrellLinkTable::Members(global, mask)) {
        if (member == global) continue;
        for (const InputBlock block : blocks) SetInput(member, block, Input(input, block));
    }
}

void CPresetOwnerState::SpreadOutputBlocks(int output, int id,
                                           std::initializer_list<OutputBlock> blocks) {
    // Outputs follow the inputs in the link table, so INPUTS is added for the lookup and taken off
    // again for each member. A member that is an input would give a negative index, which
    // SetOutput ignores.
    const int global = output + INPUTS;
    const std::uint8_t mask = links_.GetMask(global, id);
    for (const int member : CTrellLinkTable::Members(global, mask)) {
        if (member == global) continue;
        for (const OutputBlock block : blocks)
            SetOutput(member - INPUTS, block, Output(output, block));
    }
}

// Chooses the link function that belongs to the changed block, so a lock reaches just the inputs
// linked for that function. Inputs linked for gain but not for delay share the gain lock alone.
void CPresetOwnerState::SpreadInput(int input, Change change) {
    if (!IsInput(input)) return;
    switch (change) {
        case Change::Delay:
            SpreadInputBlocks(input, xo::FUNC_DELAY, {InputBlock::Delay});
            break;
        case Change::EQ:
            SpreadInputBlocks(input, xo::FUNC_GRAPHIC_EQ, {InputBlock::EQ});
            break;
        case Change::Shelving:
            SpreadInputBlocks(input, xo::FUNC_BASS, {InputBlock::Shelv});
            break;
        case Change::Parametric:
            SpreadInputBlocks(input, xo::FUNC_PARAMETRIC, {InputBlock::Par});
            break;
        case Change::Gain:
            SpreadInputBlocks(input, xo::FUNC_GAIN, {InputBlock::Gain});
            break;
        default:
            // Mute and the lock toggle stay with their input.
            break;
    }
}

void CPresetOwnerState::SpreadOutput(int output, Change change) {
    if (!IsOutput(output)) return;
    switch (change) {
        // One change covers two locks that may be linked differently, so each spreads along its
        // own function: Align can reach other outputs than Delay.
        case Change::Delay:
            SpreadOutputBlocks(output, xo::FUNC_ALIGN_DELAY, {OutputBlock::Align});
            SpreadOutputBlocks(output, xo::FUNC_DELAY, {OutputBlock::Delay});
            break;
        case Change::Shelving:
            SpreadOutputBlocks(output, xo::FUNC_OUTPUT_SHELVING, {OutputBlock::Shelv});
            break;
        case Change::Parametric:
            SpreadOutputBlocks(output, xo::FUNC_PARAMETRIC, {OutputBlock::Par});
            break;
        // The two filters likewise follow their own link masks, and both are copied even if just
        // one of them changed.
        case Change::HpLp:
            SpreadOutputBlocks(output, xo::FUNC_HIGH_PASS, {OutputBlock::Hp});
            SpreadOutputBlocks(output, xo::FUNC_LOW_PASS, {OutputBlock::Lp});
            break;
        case Change::Gain:
            SpreadOutputBlocks(output, xo::FUNC_GAIN, {OutputBlock::Gain});
            break;
        case Change::Limiter:
            SpreadOutputBlocks(output, xo::FUNC_LIMITER, {OutputBlock::Lim});
            break;
        case Change::Polarity:
            SpreadOutputBlocks(output, xo::FUNC_POLARITY, {OutputBlock::Polarity});
            break;
        default:
            // Mute and the output mode stay with their output.
            break;
    }
}

// A partly locked input counts as unlocked, so the first click locks everything and the next one
// frees everything. The selector is shared, so the other input of the pair is affected as well.
void CPresetOwnerState::ToggleInputChannel(int input) {
    if (!IsInput(input)) return;
    const bool locked = !InputChannel(input);
    SetInputName(input, locked);
    SetSelector(input / 2, locked);
    for (std::size_t block = 0; block < At(InputBlock::Count); ++block)
        SetInput(input, static_cast<InputBlock>(block), locked);
    // Spreading comes after the input's own flags are set, because it copies them; done earlier,
    // it would hand the old values to the linked inputs.
    for (const Change change :
         {Change::Delay, Change::EQ, Change::Shelving, Change::Parametric, Change::Gain}) {
        SpreadInput(input, change);
    }
}

// Bit 7 is taken over from the given byte and the lower bits are built from the flags. With 0x85
// given and just locks 0 and 1 set, the result is 0x83.
std::uint8_t CPresetOwnerState::FillGlobalLocks(std::uint8_t given) const {
    std::uint8_t global = given & 0x80u;
    for (std::size_t bit = 0; bit < global_.size(); ++bit) {
        if (global_[bit]) global = static_cast<std::uint8_t>(global | 1u << bit);
    }
    return global;
}

// Packs one input in the byte order ReadInput expects. An input out of range gives a record of
// zeros, which reads as nothing locked.
CTrellOwnerLocks::InputRecord CPresetOwnerState::FillInputLocks(int input) const {
    CTrellOwnerLocks::InputRecord record{};
    if (!IsInput(input)) return record;
    record[0] = Byte(InputName(input));
    // A summary byte: 1 only while InputChannel finds the whole input locked.
    record[1] = Byte(InputChannel(input));
    // Inputs 0 and 1 both get the flag of pair 0, and 2 and 3 that of pair 1, so the two records
    // of a pair agree.
    record[2] = Byte(Selector(input / 2));
    record[3] = Byte(Input(input, InputBlock::Delay));
    record[4] = Byte(Input(input, InputBlock::EQ));
    const std::uint16_t bands = Input(input, InputBlock::Par) ? ALL_INPUT_BANDS : 0;
    record[5] = static_cast<std::uint8_t>(bands & 0xFF);
    record[6] = static_cast<std::uint8_t>(bands >> 8);
    // The block has one flag but two bytes, which are written alike; reading accepts either of
    // them as locked.
    record[7] = record[8] = Byte(Input(input, InputBlock::Shelv));
    record[9] = Byte(Input(input, InputBlock::Gain));
    record[10] = Byte(Input(input, InputBlock::Mute));
    record[11] = Byte(Input(input, InputBlock::Lock));
    return record;
}

// The counterpart of ReadOutput, again with a record of zeros for an output out of range.
CTrellOwnerLocks::OutputRecord CPresetOwnerState::FillOutputLocks(int output) const {
    CTrellOwnerLocks::OutputRecord record{};
    if (!IsOutput(output)) return record;
    record[0] = static_cast<std::uint8_t>((Output(output, OutputBlock::Align) ? 1u : 0u) |
                                          (Output(output, OutputBlock::Delay) ? 2u : 0u));
    record[1] = Byte(Output(output, OutputBlock::Hp));
    record[2] = Byte(Output(output, OutputBlock::Lp));
    record[3] = record[4] = Byte(Output(output, OutputBlock::Shelv));
    // Locks or frees the bands together, as the state keeps no flag for a single band.
    record[5] = Output(output, OutputBlock::Par) ? ALL_OUTPUT_BANDS : 0;
    record[6] = Byte(Output(output, OutputBlock::Aes));
    record[7] = Byte(Output(output, OutputBlock::Gain));
    record[8] = Byte(Output(output, OutputBlock::Polarity));
    record[9] = Byte(Output(output, OutputBlock::Lim));
    record[10] = Byte(Output(output, OutputBlock::Mute));
    // Derived like the input's summary byte, with the AES lock counted only where the output has
    // AES.
    record[11] = Byte(OutputChannel(output));
    record[12] = Byte(Output(output, OutputBlock::Lock));
    return record;
}
