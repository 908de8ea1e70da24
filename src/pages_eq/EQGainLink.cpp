#include "pages_eq/EQGainLink.h"

#include "app/EQFamily.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "model/FunctionUndo.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"

namespace {

CGainFunction* Lookup(CSystem* system) {
    const EQAccess access(system);
    CEQDevice* device = access.Active();
    if (device == nullptr) return nullptr;
    const std::optional<Channel> channel =
        Channel::Input(device->GetSelectedChannel() == 1 ? 1 : 0, EQ_SLOTS);
    return channel ? access.Function<CGainFunction>(*channel, eq::FUNC_GAIN) : nullptr;
}

// Registered with a device, it keeps a device replaced in its slot alive; messages are dropped.
class DeviceHold : public MessageTarget {
  public:
    using MessageTarget::Post;
    void Post(const PostedMessage& /*message*/) override {}
};

}  // namespace

class EQGainLink::Edit : public GainEdit {
  public:
    explicit Edit(CGainFunction* function)
        : function_(function), device_(function->GetDevice()), snapshot_(function->Clone()) {
        if (device_) device_->AddView(&hold_);
    }
    ~Edit() override {
        snapshot_.reset();
        if (device_) device_->RemoveView(&hold_);
    }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    void SendGain(double db) override { function_->SetGains(0.0, db); }
    void StoreUndo() override {
        if (!snapshot_ || !device_) return;
        device_->SetUndo(std::make_unique<CFunctionUndo>(function_, std::move(snapshot_)));
    }

  private:
    CGainFunction* function_;
    CDevice* device_;
    DeviceHold hold_;
    std::unique_ptr<CDSPFunction> snapshot_;
};

std::optional<double> EQGainLink::ReadGain() {
    const CGainFunction* f = Lookup(system_);
    if (f == nullptr) return std::nullopt;
    double first = 0.0;
    double second = 0.0;
    f->GetGains(first, second);
    return second;
}

std::shared_ptr<GainEdit> EQGainLink::BeginEdit() {
    CGainFunction* f = Lookup(system_);
    if (f == nullptr) return nullptr;
    return std::make_shared<Edit>(f);
}
