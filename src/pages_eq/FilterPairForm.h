#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "bus/DeviceHold.h"
#include "pages_eq/EQFilterForm.h"
#include "pages_eq/GlideSettings.h"
#include "pages_eq/ValueBoxWatch.h"
#include "platform/CoalescingWorker.h"

class CSpinValueCtrl;

// Base of the filter pages that edit two filters of the selected channel through a glide
// worker (shelving: CShelvingFunction with ShelfSetting; pass filters: CPassFilterFunction with
// PassSetting). Parameter edits are not sent by the page: they set the filters' targets and wake
// the worker, which moves filter 0 and then filter 1 there in bounded steps.
//
// Threads: the page and its controls live on the GUI thread. The worker reads only the targets,
// under their lock, and the filters they name; the targets name the filters found at the edit,
// so a glide never reaches a device or channel made current after it, and hold that device (see
// CDeviceHold) for as long as a glide toward them may run. The destructor removes the page's
// registration and joins the worker.
template <class Function, class Setting>
class CFilterPairForm : public CEQFilterForm {
  public:
    static constexpr int FILTERS = 2;
    using Filters = std::array<Function*, FILTERS>;
    using Settings = std::array<Setting, FILTERS>;

    ~CFilterPairForm() override;

    void OnInitialUpdate() override;
    // Shows both filters; while a value box is held it does nothing.
    void LoadFromDevice() override;

    const CoalescingWorker& Worker() const { return worker_; }

  protected:
    CFilterPairForm(QWidget* parent, std::initializer_list<std::uint32_t> changeMessages);

    // Filter `index` of the edited channel; null without one. May throw.
    virtual Function* Filter(int index) const = 0;
    // Shows filter `index` as the device holds it.
    virtual void ShowFilter(int index, const Function& function, const Setting& setting) = 0;

    // Both filters, or none when either is missing or cannot be reached.
    std::optional<Filters> FindFilters() const;
    // An on/off check acts at once; a failure is not reported and the device keeps its state.
    static void SwitchFilter(Function& function, bool on);
    // Points the targets at `filters` (a filter other than the last edit's starts from what it
    // holds), then lets `edit` change them under their lock; wakes the worker if it returns true.
    void Retarget(const Filters& filters, const std::function<bool(Settings&)>& edit);
    void WatchBox(CSpinValueCtrl* box) { boxes_.Watch(box); }

  private:
    // What the worker glides to, and the filters found at the edit that set it.
    struct Targets {
        Filters filters{};
        Settings settings{};
        // Keeps the filters' device while a glide may still reach it: a device replaced in its
        // slot meanwhile goes only when the last glide toward it has ended.
        std::shared_ptr<CDeviceHold> hold;
    };

    // Worker thread.
    void RunGlide();
    void GlideFilter(int index);
    std::optional<Setting> TargetOf(int index, const Function* function) const;

    CoalescingWorker worker_;
    CValueBoxWatch boxes_;
    mutable std::mutex targetsMutex_;
    Targets targets_;  // under targetsMutex_
};

class CShelvingFunction;
class CPassFilterFunction;
extern template class CFilterPairForm<CShelvingFunction, ShelfSetting>;
extern template class CFilterPairForm<CPassFilterFunction, PassSetting>;
