/*
 * Connects the graphic-equaliser view to the equaliser function of a device of the view's class.
 * Reads look the function up anew each time, so they follow a change of device or channel, while
 * an Edit keeps the function found when it began. A missing device or function is reported as an
 * empty optional or a null pointer, not as an error.
 */
#include "graph/SystemGraphicEQLink.h"

#include <algorithm>
#include <vector>

#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"
#include "model/ConfigImage.h"
#include "model/FunctionEdit.h"
#include "model/FunctionKind.h"
#include "model/GraphicEQFunction.h"

namespace {

constexpr std::uint16_t GRAPHIC_EQ_ID = 0;

// No such device or function is an ordinary state here.
CGraphicEQFunction* Lookup(CSystem* system, int channel, std::uint16_t mask) {
    CDevice* device = FindDevice(system, -1, mask);
    if (device == nullptr) return nullptr;
    unsigned selected = 0;
    system->GetActiveDevice(&selected);
    // A negative channel stands for the selected one: with -1 and channel 2 selected, channel 2 is
    // used, while a channel of 0 or more ignores the selection.
    const auto ch = static_cast<std::uint16_t>(channel < 0 ? selected : unsigned(channel));
    return FunctionOfKind<CGraphicEQFunction>(device->GetFunction(ch, GRAPHIC_EQ_ID));
}

}  // namespace

// An edit of the function found at the press (see CFunctionEdit).
class SystemGraphicEQLink::Edit : public GraphicEQEdit {
  public:
    // The function is not owned and must outlive the edit. Both members refer to the same
    // function, so the undo state belongs to the one whose gains are sent.
    explicit Edit(CGraphicEQFunction* function) : function_(function), edit_(function) {}

    void SendGains(const EQViewGains& gains) override {
        CGraphicEQFunction::Gains g{};
        // Gains are copied whole in this direction here and in the other in Read, so both array
        // types must hold the same number of values, or one of the copies would run past its
        // destination.
        std::copy(gains.begin(), gains.end(), g.begin());
        function_->SetGains(g);
    }
    void StoreUndo() override { edit_.StoreUndo(); }

  private:
    CGraphicEQFunction* function_;
    CFunctionEdit edit_;
};

std::optional<GraphicEQLink::Reading> SystemGraphicEQLink::Read() {
    const CGraphicEQFunction* f = Lookup(system_, channel_, classMask_);
    if (!f) return std::nullopt;
    CGraphicEQFunction::Gains g{};
    f->GetGains(g);
    Reading r;
    std::copy(g.begin(), g.end(), r.gains.begin());
    r.bypassed = f->IsBypassed();
    return r;
}

bool SystemGraphicEQLink::IsOfViewClass(unsigned deviceIndex) {
    // The index is checked before the slot is fetched, as GetSlot's result is dereferenced at
    // once.
    if (!system_ || deviceIndex >= MAX_DEVICES) return false;
    return system_->GetSlot(static_cast<int>(deviceIndex))->GetDeviceClass() == classMask_;
}

bool SystemGraphicEQLink::HasActiveDevice() {
    return system_ && system_->GetActiveDeviceClass() == classMask_;
}

std::shared_ptr<GraphicEQEdit> SystemGraphicEQLink::BeginEdit() {
    CGraphicEQFunction* f = Lookup(system_, channel_, classMask_);
    if (!f) return nullptr;
    return std::make_shared<Edit>(f);
}

std::optional<std::string> SystemGraphicEQLink::ActiveDeviceName() {
    if (!system_ || !HasActiveDevice()) return std::nullopt;
    return system_->GetActiveDeviceName();
}

std::optional<EQViewGains> SystemGraphicEQLink::ReadPresetGains(int preset) {
    // The reference is kept with the first channel's equaliser; the data is the selected
    // channel's image of the preset.
    const CGraphicEQFunction* f = Lookup(system_, 0, classMask_);
    if (!f || !f->GetDevice() || presetImageWords_ == 0) return std::nullopt;
    try {
        CDevice& device = *f->GetDevice();
        // This call comes before the IsLoaded check because it is what reads the preset. Presets
        // are numbered from 1 but their entries from 0, so preset 1 is entry 0.
        const std::uint8_t* data = device.GetPresetData(preset);
        // A read that failed leaves the entry unloaded and its data stale.
        const CPreset* entry = device.GetPresetEntry(preset - 1);
        if (data == nullptr || entry == nullptr || !entry->IsLoaded()) return std::nullopt;
        std::vector<std::uint16_t> words(presetImageWords_);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Words are stored low byte first: bytes 0x34, 0x12 become 0x1234. The data must hold
            // two bytes for each of the presetImageWords_ words.
            words[i] = static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
        }
        const ConfigImage image(std::move(words));
        CGraphicEQFunction::Gains g{};
        // f only converts the image; it is const here, and the gains go to g, so reading a preset
        // sends nothing to the equaliser.
        f->GainsFromCoefficients(image, g);
        EQViewGains gains{};
        std::copy(g.begin(), g.end(), gains.begin());
        return gains;
    } catch (...) {
        return std::nullopt;  // the preset could not be read: the caller keeps what it had
    }
}
