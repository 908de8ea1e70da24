/*
 * Keeps each resource's bytes in a map under its type and number, and hands out copies.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/ResourceStore.h"

// Resources held in memory. Fill it before the code under test reads it.
class MemoryResourceStore : public ResourceStore {
  public:
    void Add(std::string type, std::uint16_t id, std::vector<std::uint8_t> bytes) {
        // Adding the same type and id again replaces the bytes.
        resources_[{std::move(type), id}] = std::move(bytes);
    }

    std::optional<std::vector<std::uint8_t>> Find(std::string_view type,
                                                  std::uint16_t id) const override {
        const auto it = resources_.find({std::string(type), id});
        // A resource stored with no bytes is still found; only a missing key gives nullopt.
        if (it == resources_.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::map<std::pair<std::string, std::uint16_t>, std::vector<std::uint8_t>> resources_;
};
