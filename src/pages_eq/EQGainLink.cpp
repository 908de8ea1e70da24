/*
 * Reads and edits the second of the gain function's two values. The function is looked up for each
 * read and once at the start of an edit, which then stays with it even if the active device or
 * channel changes.
 */
#include "pages_eq/EQGainLink.h"

#include "app/kit/EQFamily.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "model/FunctionEdit.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "pages_eq/EQCurrentFunction.h"

namespace {

CGainFunction* Lookup(CSystem* system) {
    return EditedEQFunction<CGainFunction>(system, eq::FUNC_GAIN);
}

}  // namespace

// An edit of the level found at the press (see CFunctionEdit).
class EQGainLink::Edit : public GainEdit {
  public:
    explicit Edit(CGainFunction* function) : function_(function), edit_(function) {}

    // The first gain goes out as 0.0 each time: an edit to -6 dB calls SetGains(0.0, -6.0).
    void SendGain(double db) override { function_->SetGains(0.0, db); }
    void StoreUndo() override { edit_.StoreUndo(); }

  private:
    CGainFunction* function_;
    CFunctionEdit edit_;
};

std::optional<double> EQGainLink::ReadGain() {
    const CGainFunction* f = Lookup(system_);
    if (f == nullptr) return std::nullopt;
    double first = 0.0;
    double second = 0.0;
    f->GetGains(first, second);
    // Matches the value that SendGain writes.
    return second;
}

std::shared_ptr<GainEdit> EQGainLink::BeginEdit() {
    CGainFunction* f = Lookup(system_);
    if (f == nullptr) return nullptr;
    return std::make_shared<Edit>(f);
}
