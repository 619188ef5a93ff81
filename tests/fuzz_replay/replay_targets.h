// The fuzz targets a replay program holds, by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct ReplayTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};
const std::vector<ReplayTarget>& ReplayTargets();
