/*
 * Holds one copied settings item and gives read access to it. The item's data is a variant, so
 * each accessor tests which form is held and returns null for the others. ElementCount and
 * ElementFunction build on them, letting a single function and a list be walked the same way.
 */
#include "app/SettingsClipboard.h"

#include <utility>

#include "model/DSPFunction.h"

CClipboardItem::CClipboardItem() = default;

// Defined here because destroying a held function needs the complete CDSPFunction, which the
// header only declares.
CClipboardItem::~CClipboardItem() { FreeData(); }

void CClipboardItem::Set(Data data, int kind, std::string name) {
    FreeData();
    data_ = std::move(data);
    kind_ = kind;
    name_ = std::move(name);
}

void CClipboardItem::FreeData() {
    // Members first, from the head, each freeing its own data as it goes.
    if (auto* list = std::get_if<CClipList>(&data_)) {
        while (!list->empty()) list->erase(list->begin());
    }
    // Also destroys a held function, so a second call finds nothing to free. The kind and name
    // keep their old values.
    data_ = std::monostate{};
}

const CDSPFunction* CClipboardItem::Function() const {
    const auto* function = std::get_if<std::unique_ptr<CDSPFunction>>(&data_);
    return function ? function->get() : nullptr;
}

const CDelayClip* CClipboardItem::Delay() const { return std::get_if<CDelayClip>(&data_); }

const CClipList* CClipboardItem::List() const { return std::get_if<CClipList>(&data_); }

std::size_t CClipboardItem::ElementCount() const {
    if (const CClipList* list = List()) return list->size();
    // A delay counts as 0 elements, since it holds no function.
    return Function() != nullptr ? 1 : 0;
}

const CDSPFunction* CClipboardItem::ElementFunction(std::size_t index) const {
    if (const CClipList* list = List()) {
        if (index >= list->size() || (*list)[index] == nullptr) return nullptr;
        // A member that is itself a list gives null; nested lists are not searched.
        return (*list)[index]->Function();
    }
    return index == 0 ? Function() : nullptr;
}

CSettingsClipboard::~CSettingsClipboard() = default;

int CSettingsClipboard::GetKind() const { return item_ ? item_->GetKind() : CLIP_NONE; }

const CClipboardItem::Data* CSettingsClipboard::GetData() const {
    return item_ ? &item_->GetData() : nullptr;
}

std::string CSettingsClipboard::GetName() const {
    return item_ ? item_->GetName() : std::string(CClipboardItem::NO_NAME);
}

void CSettingsClipboard::SetItem(std::unique_ptr<CClipboardItem> item) {
    // The old item goes first, as the one it replaces.
    item_.reset();
    item_ = std::move(item);
}
