#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora {

const CheckpointSection* RunCheckpoint::find(const std::string& name) const {
  for (const CheckpointSection& section : sections)
    if (section.name == name) return &section;
  return nullptr;
}

CheckpointSection& RunCheckpoint::sectionNamed(const std::string& name) {
  for (CheckpointSection& section : sections)
    if (section.name == name) return section;
  sections.push_back(CheckpointSection{name, {}});
  return sections.back();
}

std::size_t RunCheckpoint::byteSize() const {
  std::size_t total = 0;
  for (const CheckpointSection& section : sections) total += section.bytes.size();
  return total;
}

}  // namespace velmora
