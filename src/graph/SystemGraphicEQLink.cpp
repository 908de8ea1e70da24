#include "graph/SystemGraphicEQLink.h"

#include <algorithm>

#include "bus/Device.h"
#include "bus/System.h"
#include "model/FunctionUndo.h"
#include "model/GraphicEQFunction.h"

namespace {

constexpr std::uint16_t GRAPHIC_EQ_ID = 0;

CGraphicEQFunction* Lookup(CSystem* system, int channel, std::uint16_t mask) {
    if (!system) return nullptr;
    unsigned selected = 0;
    system->GetActiveDevice(&selected);
    const auto ch = static_cast<std::uint16_t>(channel < 0 ? selected : unsigned(channel));
    try {
        return dynamic_cast<CGraphicEQFunction*>(system->GetFunction(-1, ch, GRAPHIC_EQ_ID, mask));
    } catch (...) {
        return nullptr;  // no such device or function: an ordinary state here
    }
}

}  // namespace

// The function found at the press and a snapshot of it taken then; sends and the undo record
// go to that function whatever is made active later.
class SystemGraphicEQLink::Edit : public GraphicEQEdit {
  public:
    explicit Edit(CGraphicEQFunction* function)
        : function_(function), snapshot_(function->Clone()) {}

    void SendGains(const EQViewGains& gains) override {
        CGraphicEQFunction::Gains g{};
        std::copy(gains.begin(), gains.end(), g.begin());
        function_->SetGains(g);
    }
    void StoreUndo() override {
        if (!snapshot_ || !function_->GetDevice()) return;
        function_->GetDevice()->SetUndo(
            std::make_unique<CFunctionUndo>(function_, std::move(snapshot_)));
    }

  private:
    CGraphicEQFunction* function_;
    std::unique_ptr<CDSPFunction> snapshot_;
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
    if (!system_) return false;
    try {
        return system_->GetSlot(static_cast<int>(deviceIndex))->GetDeviceClass() == classMask_;
    } catch (...) {
        return false;
    }
}

bool SystemGraphicEQLink::HasActiveDevice() {
    return system_ && system_->GetActiveDeviceClass() == classMask_;
}

std::shared_ptr<GraphicEQEdit> SystemGraphicEQLink::BeginEdit() {
    CGraphicEQFunction* f = Lookup(system_, channel_, classMask_);
    if (!f) return nullptr;
    return std::make_shared<Edit>(f);
}
