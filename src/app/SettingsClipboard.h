#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/ClipboardKinds.h"

class CDSPFunction;
class CClipboardItem;

// An equaliser channel's delay as the clipboard keeps it.
struct CDelayClip {
    std::uint32_t delay = 0;  // samples
    bool bypassed = false;
};

// The members of a list item, in the order they were copied; owned.
using CClipList = std::vector<std::unique_ptr<CClipboardItem>>;

// One item of the settings clipboard: a kind, a display name and the data it owns (a copy of
// one function object, a delay, or a list of further items). GUI thread only.
class CClipboardItem {
  public:
    static constexpr const char* NO_NAME = "...";
    using Data = std::variant<std::monostate, std::unique_ptr<CDSPFunction>, CDelayClip, CClipList>;

    CClipboardItem();
    ~CClipboardItem();
    CClipboardItem(const CClipboardItem&) = delete;
    CClipboardItem& operator=(const CClipboardItem&) = delete;

    // Frees the current data, then keeps the new data (taking ownership), kind and name.
    void Set(Data data, int kind, std::string name);
    // Frees the data, the members of a list with their own data in turn.
    void FreeData();

    int GetKind() const { return kind_; }
    std::string GetName() const { return name_; }
    const Data& GetData() const { return data_; }
    // The data as one of its forms; null when it is another.
    const CDSPFunction* Function() const;
    const CDelayClip* Delay() const;
    const CClipList* List() const;

    // The function objects an item carries: itself for a single function, its members for a
    // list. Element i is null when that member holds no function.
    std::size_t ElementCount() const;
    const CDSPFunction* ElementFunction(std::size_t index) const;

  private:
    int kind_ = CLIP_NONE;
    std::string name_ = NO_NAME;
    Data data_;
};

// The program's clipboard of settings, apart from the system's clipboard: one item at a time,
// which stays in place so that one copy can be pasted any number of times. The application
// object owns the one instance; the overview and the pages fill and read it. GUI thread only.
class CSettingsClipboard {
  public:
    CSettingsClipboard() = default;
    virtual ~CSettingsClipboard();
    CSettingsClipboard(const CSettingsClipboard&) = delete;
    CSettingsClipboard& operator=(const CSettingsClipboard&) = delete;

    // 0 when empty.
    int GetKind() const;
    // The item's data itself, null when empty.
    const CClipboardItem::Data* GetData() const;
    // "..." when empty.
    std::string GetName() const;
    const CClipboardItem* GetItem() const { return item_.get(); }
    // Deletes the current item, then keeps the new one.
    void SetItem(std::unique_ptr<CClipboardItem> item);

  private:
    std::unique_ptr<CClipboardItem> item_;
};
