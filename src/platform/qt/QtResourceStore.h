#pragma once

#include "platform/ResourceStore.h"

// The images compiled into the program with the Qt resource system: resource `id` of `type`
// lies at ":/<type>/<id>" (":/LDR/278", ":/FIRMWARE/296"). Safe to read from any thread.
class QtResourceStore : public ResourceStore {
  public:
    std::optional<std::vector<std::uint8_t>> Find(std::string_view type,
                                                  std::uint16_t id) const override;
};
