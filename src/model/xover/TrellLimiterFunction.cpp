/*
 * Converts the limiter between the linear and time values of the configuration image, the dB and
 * millisecond values held in values_, and the scaled words of the limiter frame. ReadConfiguration
 * fills values_ from the image; SetValues replaces them and Send passes them to the link group and
 * the device. These methods and GetValues work under the object's lock, so that the five fields
 * stay one set.
 */
#include "model/xover/TrellLimiterFunction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/FilterDesign.h"
#include "model/xover/TrellLinkTable.h"

namespace {
constexpr int ID_LIMITER = 16;
// Time and value are reciprocal, so this constant divided by a value gives milliseconds: the
// default release 2.2 / 48000 reads as 1000 ms.
constexpr double kTimeScale = 2.2 / 48.0;  // value = 2.2 / (ms x 48)
constexpr std::array<float, 7> kDefaultValues{
    1.0f, 0.96875f, 2.0f, 1.0f, 1.0f, static_cast<float>(2.2 / 48000.0), 1.0f};

// Rounded half away from zero, as a 16-bit word; NaN gives 0, the ends of the range clamp.
std::uint16_t SignedWord(double x) {
    // Infinities also give 0 here, not an end of the range.
    if (!std::isfinite(x)) return 0;
    const double r = std::trunc(x > 0.0 ? x + 0.5 : x - 0.5);
    // The clamp must precede the cast, as converting a double outside the int16 range is
    // undefined. A negative word travels in two's complement: -35 becomes 0xFFDD.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0)));
}
std::uint16_t UnsignedWord(double x) {
    if (!std::isfinite(x)) return 0;
    return static_cast<std::uint16_t>(std::clamp(std::trunc(x + 0.5), 0.0, 65535.0));
}

// dB of a linear value rounded to one decimal; none for a value without a logarithm.
std::optional<double> Db(float linear) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(linear > 0.0f) || !std::isfinite(linear)) return std::nullopt;
    return RoundTo(LinearToDb(linear), 1);
}
// Milliseconds of a time value rounded to n decimals; none for zero or garbage.
std::optional<double> Milliseconds(float value, int decimals) {
    if (!(value > 0.0f) || !std::isfinite(value)) return std::nullopt;
    const double ms = RoundTo(kTimeScale / value, decimals);
    if (!std::isfinite(ms)) return std::nullopt;
    return ms;
}
}  // namespace

CTrellLimiterFunction::CTrellLimiterFunction() : CTrellLevelFunction(true) {}

CTrellLimiterFunction::CTrellLimiterFunction(CSystem* system, CDevice* device, CDSP* owner,
                                             std::uint16_t section,
                                             const std::array<std::uint16_t, 2>& indices,
                                             std::uint16_t output)
    : CTrellLevelFunction(true, system, device, owner, UWM_TRELL_LIMITER_CHANGED, section,
                          indices[0]),
      output_(output),
      flagIndex_(indices[1]) {}

void CTrellLimiterFunction::ReadConfiguration(const ConfigImage& image, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    const std::array<float, 7> v = image.Floats<7>(configIndex_);
    // Fallbacks come from the struct's initialisers, not from what the object held before the
    // read.
    const Values defaults;
    const std::optional<double> threshold = Db(v[1]);
    const std::optional<double> top = Db(v[0]);
    values_.threshold = threshold.value_or(defaults.threshold);
    // The image holds the top and the threshold, so the range is their difference and needs both;
    // if either is unreadable, it falls back to 15 dB.
    values_.range = top && threshold ? *top - *threshold : defaults.range;
    values_.attack = Milliseconds(v[4], 2).value_or(defaults.attack);
    values_.release = Milliseconds(v[5], 0).value_or(defaults.release);
    values_.automatic = image.Value(flagIndex_) != 0;
    bypassed_ = false;
    NotifyChanged();
}

void CTrellLimiterFunction::DefaultConfiguration(ConfigImage& image, bool /*bypassed*/) const {
    image.SetFloats(configIndex_, kDefaultValues);
    image.SetValue(flagIndex_, 0);
}

// The frame is the member count, the zero-based outputs, then five words. Outputs 0 and 1 linked,
// with range 15, threshold 0, attack 0.05, release 1000 and no automatic release, give 2, 0, 1,
// 150, 0, 5, 1000, 0.
int CTrellLimiterFunction::Send() {
    std::lock_guard lock(lock_);
    const int c = output_ + CTrellLinkTable::INPUTS;
    const std::vector<int> members = Group(c, ID_LIMITER);
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(members.size())};
    for (int m : members) {
        // Followers are given the values before the frame is sent, whatever its result. One
        // without an object here is still listed in the frame.
        if (m != c) {
            if (auto* follower = Member<CTrellLimiterFunction>(m, ID_LIMITER))
                follower->TryCopyValues(*this);
        }
        payload.push_back(static_cast<std::uint16_t>(m - CTrellLinkTable::INPUTS));
    }
    // The device is sent the top of the range, not its width, in tenths of a dB.
    payload.push_back(SignedWord((values_.range + values_.threshold) * 10.0));
    payload.push_back(SignedWord(values_.threshold * 10.0));
    payload.push_back(UnsignedWord(values_.attack * 100.0));
    payload.push_back(UnsignedWord(values_.release));
    payload.push_back(values_.automatic ? 1 : 0);
    const int result = SendFrame(OP_XO_LIMITER, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

void CTrellLimiterFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellLimiterFunction>(other);
    CDSPFunction::CopyValues(source);
    // output_ and flagIndex_ are left alone, so a follower taking the leader's values keeps its
    // own output; CopyAll copies them too.
    values_ = source.values_;
}

void CTrellLimiterFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellLimiterFunction>(other);
    CDSPFunction::CopyAll(source);
    values_ = source.values_;
    output_ = source.output_;
    flagIndex_ = source.flagIndex_;
}

std::unique_ptr<CDSPFunction> CTrellLimiterFunction::Clone() const {
    return CloneAs<CTrellLimiterFunction>();
}

void CTrellLimiterFunction::SetValues(const Values& values) {
    std::lock_guard lock(lock_);
    values_ = values;
}

CTrellLimiterFunction::Values CTrellLimiterFunction::GetValues() const {
    std::lock_guard lock(lock_);
    return values_;
}
