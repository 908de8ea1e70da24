/*
 * Keeps one graph factory and one guest view factory per family and runs the matching one on each
 * request, holding on to nothing it returns.
 */
#include "app/kit/LayoutViews.h"

#include <stdexcept>
#include <string>

void LayoutViewRegistry::RegisterGraph(std::uint16_t family, GraphFactory factory) {
    // emplace leaves an existing entry alone, so the first factory stays registered after the
    // throw.
    if (!graphs_.emplace(family, std::move(factory)).second)
        throw std::logic_error("a second response graph for family " + std::to_string(family));
}

void LayoutViewRegistry::RegisterGuestView(std::uint16_t family, GuestFactory factory) {
    if (!guests_.emplace(family, std::move(factory)).second)
        throw std::logic_error("a second guest view for family " + std::to_string(family));
}

CGraphCtrlBase* LayoutViewRegistry::CreateGraph(std::uint16_t family, QWidget* parent) const {
    const auto it = graphs_.find(family);
    return it == graphs_.end() ? nullptr : it->second(parent);
}

GuestView LayoutViewRegistry::CreateGuestView(std::uint16_t family, CSystem* system,
                                              QWidget* parent) const {
    const auto it = guests_.find(family);
    // The empty view has no callbacks either, and calling an empty std::function throws, so
    // callers check before using start or loadReference.
    return it == guests_.end() ? GuestView{} : it->second(system, parent);
}
