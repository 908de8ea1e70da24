#include "pages_eq/FilterPairForm.h"

#include <utility>

#include "app/kit/LostDevice.h"
#include "graph/ResponseMath.h"
#include "model/PassFilterFunction.h"
#include "model/ShelvingFunction.h"

namespace {
// Each filter's values in the order its accessors take them.
ShelfSetting ReadSetting(const CShelvingFunction& function) {
    ShelfSetting setting;
    function.GetParams(setting.frequency, setting.gain, setting.order);
    return setting;
}

void WriteSetting(CShelvingFunction& function, const ShelfSetting& setting) {
    function.SetParams(setting.frequency, setting.gain, setting.order);
}

PassSetting ReadSetting(const CPassFilterFunction& function) {
    PassSetting setting;
    function.GetParams(setting.type, setting.order, setting.frequency);
    return setting;
}

void WriteSetting(CPassFilterFunction& function, const PassSetting& setting) {
    function.SetParams(setting.type, setting.order, setting.frequency);
}

std::size_t At(int index) { return static_cast<std::size_t>(index); }
}  // namespace

template <class Function, class Setting>
CFilterPairForm<Function, Setting>::CFilterPairForm(
    QWidget* parent, std::initializer_list<std::uint32_t> changeMessages)
    : CEQFilterForm(parent, changeMessages) {}

template <class Function, class Setting>
CFilterPairForm<Function, Setting>::~CFilterPairForm() {
    RemoveRegistration();
    worker_.Stop();
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::OnInitialUpdate() {
    CEQFilterForm::OnInitialUpdate();
    if (GetSystem() != nullptr) worker_.Start();
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::LoadFromDevice() {
    // The glide's own change messages must not move a box under the user's mouse.
    if (boxes_.IsAnyHeld()) return;
    const bool shown = IgnoreLostDevice(WorkDevice(GetSystem()), "loading the filters", [&] {
        Filters filters{};
        for (int i = 0; i < FILTERS; ++i) filters[At(i)] = Filter(i);
        for (const Function* function : filters) {
            if (function == nullptr) {
                EnableForm(false);
                return;
            }
        }
        Settings loaded{};
        for (int i = 0; i < FILTERS; ++i) {
            loaded[At(i)] = ReadSetting(*filters[At(i)]);
            ShowFilter(i, *filters[At(i)], loaded[At(i)]);
        }
        // While a glide is on its way the targets stay the user's; otherwise they are what the
        // device holds (not the boxes' rounding of it), so that a later edit of one value
        // glides only that one.
        if (!worker_.IsBusy()) {
            std::lock_guard lock(targetsMutex_);
            targets_.settings = loaded;
        }
    });
    if (!shown) EnableForm(false);
}

template <class Function, class Setting>
auto CFilterPairForm<Function, Setting>::FindFilters() const -> std::optional<Filters> {
    Filters filters{};
    if (!IgnoreLostDevice(WorkDevice(GetSystem()), "looking up the filters", [&] {
            for (int i = 0; i < FILTERS; ++i) filters[At(i)] = Filter(i);
        })) {
        return std::nullopt;
    }
    for (const Function* function : filters) {
        if (function == nullptr) return std::nullopt;
    }
    return filters;
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::SwitchFilter(Function& function, bool on) {
    // Not reported; a device gone meanwhile keeps its state.
    IgnoreLostDevice(WorkDevice(function.GetSystem(), function.GetDevice()), "switching a filter",
                     [&] { function.SetBypass(!on); });
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::Retarget(const Filters& filters,
                                                  const std::function<bool(Settings&)>& edit) {
    // Read outside the targets' lock: a function holds its own while the worker sends.
    Settings held{};
    for (int i = 0; i < FILTERS; ++i) held[At(i)] = ReadSetting(*filters[At(i)]);
    // A hold replaced goes after the lock: it may be the last of a device replaced meanwhile.
    std::shared_ptr<CDeviceHold> replaced;
    {
        std::lock_guard lock(targetsMutex_);
        for (int i = 0; i < FILTERS; ++i) {
            if (targets_.filters[At(i)] != filters[At(i)]) targets_.settings[At(i)] = held[At(i)];
        }
        if (targets_.filters != filters || !targets_.hold) {
            replaced = std::exchange(targets_.hold,
                                     std::make_shared<CDeviceHold>(filters[0]->GetDevice()));
        }
        targets_.filters = filters;
        if (!edit(targets_.settings)) return;
    }
    worker_.Post([this] { RunGlide(); });
}

template <class Function, class Setting>
auto CFilterPairForm<Function, Setting>::TargetOf(int index, const Function* function) const
    -> std::optional<Setting> {
    std::lock_guard lock(targetsMutex_);
    // An edit of another device or channel has taken over: this glide ends, the next follows.
    if (targets_.filters[At(index)] != function) return std::nullopt;
    return targets_.settings[At(index)];
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::RunGlide() {
    for (int i = 0; i < FILTERS; ++i) GlideFilter(i);
}

template <class Function, class Setting>
void CFilterPairForm<Function, Setting>::GlideFilter(int index) {
    Function* function = nullptr;
    std::shared_ptr<CDeviceHold> hold;  // the function's device stays until this glide ends
    {
        std::lock_guard lock(targetsMutex_);
        function = targets_.filters[At(index)];
        hold = targets_.hold;
    }
    if (function == nullptr) return;
    GlideToward(
        ReadSetting(*function), [&] { return TargetOf(index, function); },
        [&](const Setting& step) { WriteSetting(*function, step); });
}

template class CFilterPairForm<CShelvingFunction, ShelfSetting>;
template class CFilterPairForm<CPassFilterFunction, PassSetting>;
