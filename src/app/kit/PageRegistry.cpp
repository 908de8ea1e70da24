/*
 * Maps a family and page kind to a factory, and makes pages from it for the shell or, through
 * FloaterPage, for a floater.
 */
#include "app/kit/PageRegistry.h"

#include <stdexcept>
#include <utility>

#include "app/SystemClientForm.h"

void PageRegistry::Register(PageKey key, Factory factory) {
    if (!factory || !factories_.emplace(key, std::move(factory)).second) {
        throw std::logic_error("page registered twice or without a factory");
    }
}

ShellPage PageRegistry::Create(PageKey key, CSystem* system, QWidget* parent,
                               CSettingsClipboard* clipboard, PageHost* host) const {
    const auto it = factories_.find(key);
    if (it == factories_.end()) return {};
    const ShellPage made = it->second(PageContext{system, parent, this, clipboard});
    // The host is set only after the factory returns, so a page's constructor cannot use it yet.
    if (made.page != nullptr) made.page->SetPageHost(host);
    return made;
}

CFloater::PageFactory FloaterPage(const PageRegistry* pages, PageKey key) {
    if (pages == nullptr || !pages->Has(key)) return {};
    // The registry is captured by pointer and must outlive the returned factory; the floater
    // serves as both parent and host.
    return [pages, key](CFloater& floater) -> FormPage* {
        return pages->Create(key, floater.GetSystem(), &floater, nullptr, &floater).page;
    };
}
