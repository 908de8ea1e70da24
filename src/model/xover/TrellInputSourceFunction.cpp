/*
 * Holds one atomic number, the input source, and moves it between the configuration image, the
 * device and other objects of its class. SetSource stores and then sends; ReadConfiguration and a
 * successful Send both notify of the change.
 */
#include "model/xover/TrellInputSourceFunction.h"

#include <array>

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"

CTrellInputSourceFunction::CTrellInputSourceFunction() : CTrellLevelFunction(true) {}

// The section takes the place of the base's function id argument.
CTrellInputSourceFunction::CTrellInputSourceFunction(CSystem* system, CDevice* device, CDSP* owner,
                                                     std::uint16_t section,
                                                     std::uint16_t configIndex)
    : CTrellLevelFunction(true, system, device, owner, UWM_INPUT_SOURCE_CHANGED, section,
                          configIndex) {}

// The bypass argument is ignored: after a read the source always counts as not bypassed.
void CTrellInputSourceFunction::ReadConfiguration(const ConfigImage& image, bool /*bypassed*/) {
    std::lock_guard lock(lock_);
    source_ = image.Value(configIndex_);
    bypassed_ = false;
    NotifyChanged();
}

void CTrellInputSourceFunction::DefaultConfiguration(ConfigImage& image, bool /*bypassed*/) const {
    image.SetValue(configIndex_, 0);
}

int CTrellInputSourceFunction::Send() {
    // The frame carries the low 16 bits only. Without RESULT_OK there is no notification, but
    // source_ keeps its value.
    const std::array<std::uint16_t, 1> payload{static_cast<std::uint16_t>(source_.load())};
    const int result = SendFrame(OP_XO_INPUT_SOURCE, payload);
    if (result == CSerialMessage::RESULT_OK) NotifyChanged();
    return result;
}

void CTrellInputSourceFunction::CopyValues(const CDSPFunction& other) {
    const auto& source = As<CTrellInputSourceFunction>(other);
    CDSPFunction::CopyValues(source);
    // The explicit load is needed because a std::atomic cannot be assigned from another.
    source_ = source.source_.load();
}

void CTrellInputSourceFunction::CopyAll(const CDSPFunction& other) {
    const auto& source = As<CTrellInputSourceFunction>(other);
    CDSPFunction::CopyAll(source);
    source_ = source.source_.load();
}

std::unique_ptr<CDSPFunction> CTrellInputSourceFunction::Clone() const {
    return CloneAs<CTrellInputSourceFunction>();
}

void CTrellInputSourceFunction::SetSource(std::uint32_t source) {
    source_ = source;
    Send();
}
