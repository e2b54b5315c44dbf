// The checks of a checkpoint's sections name the first one that is missing
// or not of its size, in the words every refusal uses.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora {

// Each need() of a check that has found nothing wrong yet looks at one
// section; wrong then says what is wrong with the first that fails.
struct SectionCheck {
  const RunCheckpoint& checkpoint;
  std::string wrong;

  template <typename T>
  void need(const std::string& name, std::size_t count) {
    if (!wrong.empty() || checkpoint.holds<T>(name, count)) return;
    const CheckpointSection* section = checkpoint.find(name);
    std::ostringstream text;
    if (section == nullptr)
      text << "section " << name << " is missing";
    else
      text << "section " << name << " holds " << section->bytes.size() << " bytes, not "
           << count * sizeof(T);
    wrong = text.str();
  }
};

}  // namespace velmora
