/*
 * Stores handlers and update rules in two maps by command id, where a later registration replaces
 * an earlier one. The lookups return pointers into these maps, so CommandRouter copies the
 * function before calling it.
 */
#include "platform/qt/CommandTarget.h"

#include <utility>

void CommandTarget::OnCommand(int id, std::function<void()> handler) {
    handlers_[id] = [handler = std::move(handler)](int) { handler(); };
}

void CommandTarget::OnCommandRange(int first, int last, Handler handler) {
    // Each id gets its own copy; nothing is registered when first exceeds last.
    for (int id = first; id <= last; ++id) handlers_[id] = handler;
}

void CommandTarget::OnUpdate(int id, UpdateRule rule) { rules_[id] = std::move(rule); }

void CommandTarget::OnUpdateRange(int first, int last, UpdateRule rule) {
    for (int id = first; id <= last; ++id) rules_[id] = rule;
}

const CommandTarget::Handler* CommandTarget::FindHandler(int id) const {
    const auto it = handlers_.find(id);
    return it == handlers_.end() ? nullptr : &it->second;
}

const CommandTarget::UpdateRule* CommandTarget::FindUpdateRule(int id) const {
    const auto it = rules_.find(id);
    return it == rules_.end() ? nullptr : &it->second;
}
